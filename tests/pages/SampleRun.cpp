/*
 * Builds the data of a full sample report: the world's lang.ini from the shipped texts plus the
 * page texts, results files of one patient, and the engine's temp_d, vitamin and mineral tables.
 * sampleResults computes every reading from the point index, the reading number and a shift, so
 * two calls with different shifts give two distinct tests of the same patient. sampleTables also
 * sets the largest rule weight, and that weight has to match the heaviest diagnosis it inserts.
 */
#include "SampleRun.h"

#include "station/data/PointCodes.h"

#include <gtest/gtest.h>

void mergeLang(PageWorld& w)
{
    // The shipped texts stay as they are; page texts are added only for keys lang.ini lacks.
    IniDocument lang = IniDocument::load(TestFolder::pristine() + "/base/lang.ini");
    const IniDocument proposal = IniDocument::load(ZENTOR_SOURCE_DIR "/assets/base/lang_pages.txt");
    for (const QString& section : proposal.sections())
        for (const QString& key : proposal.keys(section))
            if (!lang.hasKey(section, key))
                lang.writeString(section, key, proposal.readString(section, key, QString()));
    // A failed save records a fatal failure and returns from this function only; the caller goes
    // on.
    ASSERT_TRUE(lang.save(w.folder().file("base/lang.ini")));
}

PageWorld::Values sampleResults(int shift)
{
    const QStringList& kPoints = points::codes();
    PageWorld::Values v;
    v["osn"] = {{"fio", "Смирнова Елена Викторовна"},
                {"dat", shift ? "12.03.2025" : "20.06.2025"},
                {"dat2", "20.06.2026"},
                {"old", "42"},
                {"pol", "0"},
                {"sred", shift ? "11.4" : "12.3"},
                {"fiop", "Петров И. С."},
                {"dat_r", "15.03.1983"},
                {"biol_vozr", "45 лет"}};
    for (int p = 0; p < kPoints.size(); ++p)
        for (int r = 1; r <= 5; ++r) {
            // Values run from 6 to 19. For point 0, reading 1 and shift 0, the value is 6 + 3 % 14
            // = 9.
            const int value = 6 + (p * 7 + r * 3 + shift) % 14;
            v["izm"][kPoints[p] + QString::number(r)] = QString::number(value);
            // The underscored copy adds 0.5 on odd readings, so 9 becomes 9.5, while even readings
            // stay whole.
            v["izm"][kPoints[p] + QString::number(r) + "_"] = QString::number(value + 0.5 * (r % 2));
        }
    const QStringList vitamins = {"A", "B1", "B2", "B3", "B5", "B6", "B9", "B12", "C",
                                  "D", "E",  "K",  "H",  "P",  "Ca", "Mg", "Zn",  "Fe"};
    for (int i = 1; i <= 18; ++i) {
        v["gr_vit"]["n" + QString::number(i)] = vitamins[i - 1];
        // With shift 0, i = 3, 6, 9 and so on get 0.2. Among them are B6 (i = 6) and C (i = 9),
        // the two vitamins sampleTables enters with val1 0.2.
        v["gr_vit"]["v" + QString::number(i)] = (i + shift) % 3 == 0 ? "0.2" : "1";
    }
    v["ra"] = {{"pz", shift ? "63" : "37"}, {"konst", "Конституция фазы 3"}, {"st_zashl", "Стадия защиты 4 из 7"}};
    v["Gr_onko"] = {{"st1", " 5.10000000000000E-0001"}, {"st2", " 4.90000000000000E-0001"}};
    v["an_proc"] = {{"st2", "Процессы: преобладают поздние фазы"}};
    v["Alerg"] = {{"st1", "Склонность к аллергии: умеренная"}};
    v["Gr_WC"] = {{"st1", "70"}, {"st2", "30"}, {"v1", "64.25"}, {"v2", "35.75"}};
    v["Holest"] = {{"v1", " 5.6"}, {"v2", "4"}};
    const QStringList groups = {
        "Сердце и сосуды", "Пищеварение", "Нервная система", "Эндокринная система", "Опорно-двигательный аппарат",
        "Мочевыделение",   "Дыхание",     "Иммунитет"};
    for (int i = 1; i <= 8; ++i) {
        v["Gr_bol"]["n" + QString::number(i)] = groups[i - 1];
        // Weights lie between 0.1 and 0.9; for i = 1 and shift 0, (5 % 9) / 10 adds 0.5 to give
        // 0.6.
        v["Gr_bol"]["v" + QString::number(i)] = QString::number(0.1 + ((i * 5 + shift) % 9) / 10.0);
    }
    v["Gr_emoc"] = {{"st1", "182"}, {"st2", "164"}};
    v["Gr_stres"] = {{"st1", "19"}, {"st2", "12.3"}};
    for (int i = 1; i <= 5; ++i) {
        v["pozvon"]["st" + QString::number(i)] =
            QStringLiteral("Отдел %1: сегменты C%1–C%2 — функциональная нагрузка, рекомендуется "
                           "лечебная гимнастика и контроль осанки при длительной работе сидя.")
                .arg(i)
                .arg(i + 2);
        // The keys are sv4 to sv20 in steps of 4: sv12 gets 80, sv4 and sv20 get 20, and sv8 and
        // sv16 get 0.
        v["pozvon"]["sv" + QString::number(i * 4)] = QString::number(i == 3 ? 80 : 20 * (i % 2));
    }
    v["parazit"] = {{"pr1", "45/100"}, {"n_paraz", "Антипаразитарный комплекс «Экстра»"}};
    v["recom"] = {{"a1", "Рекомендация для точки A"},
                  {"b1", "Массаж соответствия области печени, 5 минут"},
                  {"c1", "Семена гречихи на точку соответствия"},
                  {"a2", "Рекомендация для точки H"},
                  {"b2", "Прогревание полынной сигарой"},
                  {"c2", "Магнитотерапия 10 минут"}};
    return v;
}

void sampleTables(PageWorld& w)
{
    struct D {
        int group;
        const char* groupName;
        double weight;
        const char* name;
        const char* product;
    };
    const D diagnoses[] = {
        {1, "Сердце и сосуды", 0.82, "Вегетососудистая дистония", "Кардио-комплекс"},
        {1, "Сердце и сосуды", 0.41, "Гипотония", "Тонус-форте"},
        {2, "Пищеварение", 0.67, "Дискинезия желчевыводящих путей", "Холе-фит"},
        {2, "Пищеварение", 0.52, "Гастрит", "Гастро-баланс"},
        {2, "Пищеварение", 0.18, "Дисбактериоз", "Пробио-комплекс"},
        {4, "Эндокринная система", 0.74, "Гипотиреоз", "Йод-актив"},
    };
    for (const D& d : diagnoses)
        w.addDiagnosis(d.group, QString::fromUtf8(d.groupName), d.weight, QString::fromUtf8(d.name),
                       QString::fromUtf8(d.product), d.group, d.group);
    w.local("insert into vitamin (name_k, opisanie, pitanie, pr_gr, val1) values "
            "('B6', 'Участвует в обмене белков и работе нервной системы', 'Печень, рыба, орехи, бананы', '1', 0.2),"
            "('C', 'Антиоксидант, поддерживает иммунитет и сосуды', 'Шиповник, цитрусовые, смородина', '2', 0.2)");
    w.local("insert into mineral (id, name_kol, opisanie, pitanie, val1) values "
            "(1, 'Mg', 'Нервно-мышечная передача, ритм сердца', 'Гречка, отруби, какао', 1)");
    // 0.82 is the heaviest weight in the list above.
    w.pages().setLargestRuleWeight(0.82);
}
