// What every page draws on the sample layout: each text with its place and font, the charts and
// pictures with their places, the rules and the growth, against rows worked out from the
// layout rows, the results files and the tables of the sample report.
#include "SampleRun.h"
#include "station/data/PointCodes.h"

#include <gtest/gtest.h>

namespace {

using Rows = QStringList;

// One page's expected drawing. page is the name saved as <page>.bmp, and texts use the textRows
// format. pasted lists charts then pictures as "name x,y", rules holds the y positions of the
// drawn lines, and growth the amounts the page was grown by, step by step in order.
struct Expected {
    QString page;
    Rows texts;
    Rows pasted;
    std::vector<int> rules;
    std::vector<int> growth;
};

void expectPage(const PageWorld& w, const Expected& e)
{
    // Many pages are checked from one loop, so the trace adds the page name to every failure
    // below.
    SCOPED_TRACE(e.page.toStdString());
    // The latest page saved under this name. A company generator that saves nazn1 again replaces
    // what this returns.
    const PageRecord::Page& page = w.drawn(e.page);
    EXPECT_EQ(textRows(page), e.texts);
    EXPECT_EQ(pastedRows(page), e.pasted);
    EXPECT_EQ(page.rules, e.rules);
    EXPECT_EQ(page.growth, e.growth);
}

// The earlier test's results go to base/sdate.ini and the current ones to base/date.ini. The
// repeat pages compare the two, as the slex dates and the two snazn charts show.
void sampleWorld(PageWorld& w)
{
    mergeLang(w);
    // The layout rows of every sample page come from this SQL file in the source tree, loaded into
    // the central database.
    w.central().runFile(ZENTOR_SOURCE_DIR "/tests/pages/sample_layout.sql");
    w.writeResults(sampleResults(3), "base/sdate.ini");
    w.writeResults(sampleResults(0));
    sampleTables(w);
}

// The measurement picture holds the mean and the smoothed readings of a results file.
void expectMeasurement(const ChartLook& chart, const PageWorld::Values& results)
{
    // Series 0 is the mean and series 1 to 5 are the five readings. The size is asserted first so
    // the loops below never index past the end.
    ASSERT_EQ(chart.series.size(), 6u);
    const double mean = results.at("osn").at("sred").toDouble();
    // The mean is repeated once for each of the 14 points, drawn as a flat line.
    EXPECT_EQ(chart.series[0].values, std::vector<double>(14, mean));
    for (int r = 1; r <= 5; ++r)
        for (int p = 0; p < 14; ++p) {
            // The key is the point's code followed by the reading number and an underscore, the
            // form the Overview test writes as "I1_" and "A2_".
            const QString key = points::codes()[p] + QString::number(r) + "_";
            EXPECT_DOUBLE_EQ(chart.series[size_t(r)].values[size_t(p)], results.at("izm").at(key).toDouble())
                << key.toStdString();
        }
}

// Every page of the primary report on the sample layout, each checked against its own drawing.
const Expected kPrimary[] = {
    {"lex1",
     {"60,165 0/0 Arial 12b 0 | Ф.И.О.:",
      "160,165 0/0 Arial 12 0 | Смирнова Елена Викторовна",
      "800,165 0/0 Arial 12b 0 | Дата тестирования:",
      "990,165 0/0 Arial 12 0 | 20.06.2025",
      "60,205 0/0 Arial 13b 10440751 | Картина измерений по точкам",
      "60,450 0/0 Arial 13b 10440751 | Обеспеченность витаминами",
      "60,665 0/0 Arial 12b 10440751 | Нагрузка на организм",
      "310,665 0/0 Arial 12b 10440751 | Онкологический риск",
      "560,665 0/0 Arial 12b 10440751 | Водный баланс",
      "920,665 0/0 Arial 12b 10440751 | Холестерин",
      "60,920 0/0 Arial 12b 0 | Конституция",
      "260,920 0/0 Arial 12 0 | Конституция фазы 3",
      "60,950 0/0 Arial 12b 0 | Защитные силы",
      "260,950 0/0 Arial 12 0 | Стадия защиты 4 из 7",
      "60,980 0/0 Arial 12 0 | Процессы: преобладают поздние фазы",
      "60,1010 0/0 Arial 12 0 | Склонность к аллергии: умеренная",
      "60,1640 0/0 Arial 11b 0 | Следующее тестирование:",
      "260,1640 0/0 Arial 11 0 | 20.06.2026",
      "700,1640 0/0 Arial 11b 0 | Специалист:",
      "830,1640 0/0 Arial 11 0 | Петров И. С."},
     {"Chart1 100,235", "Chart2 125,480", "Chart4 60,695", "Chart3 310,695", "Chart5 560,695", "Chart6 920,695"},
     {},
     {}},
    // The table grows the page by a line for each group and diagnosis; the picture below it
    // moves down with it, the charts above stay.
    {"lex2",
     {"60,165 0/0 Arial 13b 10440751 | Группы нарушений",
      "60,375 0/0 Arial 13b 10440751 | Эмоциональный баланс",
      "480,375 0/0 Arial 13b 10440751 | Стресс",
      "920,420 0/0 Arial 12b 0 | Биологический возраст",
      "920,450 0/0 Arial 16b 10440751 | 45 лет",
      "60,590 0/0 Arial 13b 10440751 | Выявленные нарушения по группам",
      "130,620 0/0 Arial 10b 3355443 | 1-Сердце и сосуды",
      "1250,620 0/0 Arial 10b 3355443 | Сердце и сосуды эмоц.",
      "40,650 0/0 Arial 10 3355443 | 82%",
      "130,650 0/0 Arial 10 3355443 | Вегетососудистая дистония",
      "1250,650 0/0 Arial 10 3355443 | Вегетососудистая дистония эм.",
      "40,680 0/0 Arial 10 3355443 | 41%",
      "130,680 0/0 Arial 10 3355443 | Гипотония",
      "1250,680 0/0 Arial 10 3355443 | Гипотония эм.",
      "130,710 0/0 Arial 10b 3355443 | 2-Пищеварение",
      "1250,710 0/0 Arial 10b 3355443 | Пищеварение эмоц.",
      "40,740 0/0 Arial 10 3355443 | 67%",
      "130,740 0/0 Arial 10 3355443 | Дискинезия желчевыводящих путей",
      "1250,740 0/0 Arial 10 3355443 | Дискинезия желчевыводящих путей эм.",
      "40,770 0/0 Arial 10 3355443 | 52%",
      "130,770 0/0 Arial 10 3355443 | Гастрит",
      "1250,770 0/0 Arial 10 3355443 | Гастрит эм.",
      "40,800 0/0 Arial 10 3355443 | 18%",
      "130,800 0/0 Arial 10 3355443 | Дисбактериоз",
      "1250,800 0/0 Arial 10 3355443 | Дисбактериоз эм.",
      "130,830 0/0 Arial 10b 3355443 | 4-Эндокринная система",
      "1250,830 0/0 Arial 10b 3355443 | Эндокринная система эмоц.",
      "40,860 0/0 Arial 10 3355443 | 74%",
      "130,860 0/0 Arial 10 3355443 | Гипотиреоз",
      "1250,860 0/0 Arial 10 3355443 | Гипотиреоз эм."},
     {"Chart7 60,195", "Chart8 60,405", "Chart9 480,405", "lex2tab1.bmp 60,910"},
     {650, 680, 710, 740, 770, 800, 830, 860, 890},
     std::vector<int>(9, 30)},
    {"poz1",
     {"60,170 0/0 Arial 14b 10440751 | Состояние позвоночника",
      "60,220 1100/0 Times New Roman 12 0 | Отдел 1: сегменты C1–C3 — функциональная нагрузка, рекомендуется "
      "лечебная гимнастика и контроль осанки при длительной работе сидя.",
      "60,300 1100/0 Times New Roman 12 0 | Отдел 2: сегменты C2–C4 — функциональная нагрузка, рекомендуется "
      "лечебная гимнастика и контроль осанки при длительной работе сидя.",
      "60,380 1100/0 Times New Roman 12 0 | Отдел 3: сегменты C3–C5 — функциональная нагрузка, рекомендуется "
      "лечебная гимнастика и контроль осанки при длительной работе сидя."},
     {},
     {},
     {}},
    {"poz2",
     {"60,170 0/0 Arial 14b 10440751 | Состояние позвоночника",
      "60,220 1100/0 Times New Roman 12 0 | Отдел 4: сегменты C4–C6 — функциональная нагрузка, рекомендуется "
      "лечебная гимнастика и контроль осанки при длительной работе сидя.",
      "60,300 1100/1 Times New Roman 12 0 | Отдел 5: сегменты C5–C7 — функциональная нагрузка, рекомендуется "
      "лечебная гимнастика и контроль осанки при длительной работе сидя."},
     {},
     {},
     {}},
    // Above the average weight 0.5567, by group; every row one line of 24 pixels.
    {"rec1",
     {"60,205 0/0 Arial 12b 10440751 | Выявленные нарушения и рекомендации", "60,245 560/0 Arial 10 0 | 82%",
      "120,245 560/0 Arial 10 0 | Вегетососудистая дистония эм.",
      "700,245 560/0 Arial 10 0 | Вегетососудистая дистония утв.", "60,269 560/0 Arial 10 0 | 67%",
      "120,269 560/0 Arial 10 0 | Дискинезия желчевыводящих путей эм.",
      "700,269 560/0 Arial 10 0 | Дискинезия желчевыводящих путей утв.", "60,293 560/0 Arial 10 0 | 74%",
      "120,293 560/0 Arial 10 0 | Гипотиреоз эм.", "700,293 560/0 Arial 10 0 | Гипотиреоз утв."},
     {},
     {269, 293, 317},
     {24, 24}},
    // The vitamin block moves what follows by a row and 10 pixels more, the mineral block by a row.
    {"rec2",
     {"60,210 0/0 Arial 12b 10440751 | Витамины", "60,240 100/1 Arial 10 0 | B6",
      "160,240 450/0 Arial 10 0 | Участвует в обмене белков и работе нервной системы",
      "700,240 550/0 Arial 10 0 | Печень, рыба, орехи, бананы", "60,258 100/1 Arial 10 0 | C",
      "160,258 450/0 Arial 10 0 | Антиоксидант, поддерживает иммунитет и сосуды",
      "700,258 550/0 Arial 10 0 | Шиповник, цитрусовые, смородина", "60,314 0/0 Arial 12b 10440751 | Минералы",
      "60,344 100/1 Arial 10 0 | Mg", "160,344 450/0 Arial 10 0 | Нервно-мышечная передача, ритм сердца",
      "700,344 550/0 Arial 10 0 | Гречка, отруби, какао"},
     {},
     {240, 258, 276, 344, 362},
     {18, 18, 18}},
    // Above a third of the average (0.1856): the stages by the group's highest and lowest
    // weight, then the parasite lines, the stamp and the address below them.
    {"nazn1",
     {"60,210 0/0 Arial 12b 10440751 | Программа восстановления: продукты компании «Здоровье»",
      "60,240 0/0 Arial 10b 0 | 1-Сердце и сосуды",
      "975,240 0/0 Arial 10b 0 | 1-Сердце и сосуды",
      "60,270 0/0 Arial 10 0 | Вегетососудистая дистония",
      "975,270 0/0 Arial 10 0 | Кардио-комплекс",
      "875,270 0/0 Arial 10 0 | 1-этап",
      "60,300 0/0 Arial 10 0 | Гипотония",
      "975,300 0/0 Arial 10 0 | Тонус-форте",
      "875,300 0/0 Arial 10 0 | 3-этап",
      "60,330 0/0 Arial 10b 0 | 2-Пищеварение",
      "975,330 0/0 Arial 10b 0 | 2-Пищеварение",
      "60,360 0/0 Arial 10 0 | Дискинезия желчевыводящих путей",
      "975,360 0/0 Arial 10 0 | Холе-фит",
      "875,360 0/0 Arial 10 0 | 1-этап",
      "60,390 0/0 Arial 10 0 | Гастрит",
      "975,390 0/0 Arial 10 0 | Гастро-баланс",
      "875,390 0/0 Arial 10 0 | 3-этап",
      "60,420 0/0 Arial 10b 0 | 4-Эндокринная система",
      "975,420 0/0 Arial 10b 0 | 4-Эндокринная система",
      "60,450 0/0 Arial 10 0 | Гипотиреоз",
      "975,450 0/0 Arial 10 0 | Йод-актив",
      "875,450 0/0 Arial 10 0 | 1-этап",
      "60,480 0/0 Arial 10b 0 | Паразитарная нагрузка",
      "975,480 0/0 Arial 10b 0 | Рекомендуемое средство",
      "60,510 0/0 Arial 10 0 | Антипаразитарная программа",
      "875,510 0/0 Arial 10 0 | 1-этап",
      "975,510 0/0 Arial 10 0 | Антипаразитарный комплекс «Экстра»",
      "60,590 0/0 Arial 10 0 | г. Москва, ул. Садовая, 5, тел. +7 495 000-00-00"},
     {"pech.bmp 960,580"},
     {268, 298, 328, 358, 388, 418, 448, 478, 508, 538},
     std::vector<int>(9, 30)},
    {"recom",
     {"60,165 0/0 Arial 13b 10440751 | Рекомендации специалисту Су-Джок",
      "60,200 340/0 Arial 10b 0 | Рекомендация для точки A",
      "420,200 360/0 Arial 10 0 | Массаж соответствия области печени, 5 минут",
      "800,200 360/0 Arial 10 0 | Семена гречихи на точку соответствия",
      "60,260 340/0 Arial 10b 0 | Рекомендация для точки H", "420,260 360/0 Arial 10 0 | Прогревание полынной сигарой",
      "800,260 360/0 Arial 10 0 | Магнитотерапия 10 минут"},
     {},
     {},
     {}},
};

TEST(PageContent, PrimaryReportOfTheSampleLayout)
{
    PageWorld w;
    sampleWorld(w);
    // Draws the whole primary report. The chart checks below then compare the series data, which
    // the page rows do not show, with the current results.
    w.pages().drawAll(1, 5, true);
    for (const Expected& e : kPrimary)
        expectPage(w, e);
    const PageWorld::Values current = sampleResults(0);
    expectMeasurement(pastedChart(w.drawn("lex1"), "Chart1"), current);
    const ChartLook vitamins = pastedChart(w.drawn("lex1"), "Chart2");
    ASSERT_FALSE(vitamins.axes.empty());
    ASSERT_FALSE(vitamins.series.empty());
    // Vitamin i takes its label from n<i> and its value from v<i> of gr_vit, for 18 entries. The
    // emptiness asserts above guard axes[0] and series[0].
    for (int i = 1; i <= 18; ++i) {
        // QStringList::value gives an empty string past the end, so a short label list fails the
        // comparison rather than crashing.
        EXPECT_EQ(vitamins.axes[0].labels.value(i - 1), current.at("gr_vit").at("n" + QString::number(i)));
        EXPECT_DOUBLE_EQ(vitamins.series[0].values.at(size_t(i - 1)),
                         current.at("gr_vit").at("v" + QString::number(i)).toDouble());
    }
}

// Every earlier reading of points A, E and H lies nearer above its mean than the current one:
// each comparison row shows its own key.
const Expected kRepeat[] = {
    {"slex",
     {"60,165 0/0 Arial 13b 10440751 | Предыдущее тестирование", "330,165 0/0 Arial 13 0 | 12.03.2025",
      "60,430 0/0 Arial 13b 10440751 | Текущее тестирование", "330,430 0/0 Arial 13 0 | 20.06.2025",
      "60,700 0/0 Arial 13b 10440751 | Сравнение по точкам",
      "60,740 1100/0 Arial 12 0 | Показатели снизились по сравнению с прошлым тестированием",
      "60,780 1100/0 Arial 12 0 | Желчевыделение (точка E): показатели снизились, рекомендуется наблюдение",
      "60,820 1100/0 Arial 12 0 | Почки (точка H): показатели снизились, рекомендуется наблюдение"},
     {"Chart10 60,195", "Chart12 780,180", "Chart14 940,180", "Chart15 60,305", "Chart16 260,300", "Chart11 60,460",
      "Chart13 780,445", "Chart17 940,445", "Chart18 60,570", "Chart19 260,565"},
     {},
     {}},
    // At or above the average weight, in the table's order, then the parasite line; the
    // pictures below the list move down with it.
    {"snazn",
     {"60,160 0/0 Arial 13b 10440751 | Повторная программа: продукты компании «Дельта Трейд»",
      "60,300 0/0 Arial 11b 0 | Текущее тестирование", "660,300 0/0 Arial 11b 0 | Предыдущее тестирование",
      "60,340 0/0 Arial 13b 10440751 | Программа восстановления", "60,370 600/0 Arial 10 0 | Кардио-комплекс",
      "60,388 600/0 Arial 10 0 | Холе-фит", "60,406 600/0 Arial 10 0 | Йод-актив",
      "60,424 600/0 Arial 10 0 | Антипаразитарный комплекс «Экстра»"},
     {"Chart20 40,190", "Chart20 640,190", "lex2tab2.bmp 660,432", "pech.bmp 1250,472"},
     {},
     std::vector<int>(4, 18)},
};

// The product pages of the companies with pages of their own, drawn one after another.
struct CompanyPage {
    // A member function of ResultPages, called on the world's own generators.
    void (ResultPages::*generator)();
    Expected expected;
};

// Every generator here saves nazn1. Each entry is therefore checked right after its own call,
// against the latest nazn1.
const CompanyPage kCompanies[] = {
    // Disease group 7 has the largest value: entry 7, its three texts one under another.
    {&ResultPages::delt_treyd,
     {"nazn1",
      {"60,170 1100/0 Arial 11b 16711680 | Дыхательная система",
       "60,190 1100/0 Arial 11 0 | Бронхо-сбор: заваривать 1 столовую ложку на стакан кипятка, пить по половине "
       "стакана 2 раза в день.",
       "60,210 1100/0 Arial 11 0 | Дыхательная гимнастика по 10 минут утром и вечером.",
       "60,230 1100/0 Arial 11 0 | Курс 3 недели."},
      {},
      {},
      {}}},
    // 0.9 of the largest weight 0.82: groups 1 and 4, the men's wordings.
    {&ResultPages::Dnona,
     {"nazn1",
      {"60,165 0/0 Arial 14b 10440751 | Программа «Дона»: продукты по группам нарушений",
       "60,200 1100/0 Arial 11 0 | Кардио-формула для мужчин: по 2 капсулы утром, курс 30 дней",
       "60,220 1100/0 Arial 11 0 | Омега-3: по 1 капсуле во время еды",
       "60,240 1100/0 Arial 11 0 | Йод-актив: по 1 таблетке"},
      {"pech.bmp 960,300"},
      {},
      std::vector<int>(3, 20)}},
    // 0.8 of it: groups 1, 2 and 4.
    {&ResultPages::life4,
     {"nazn1",
      {"60,165 0/0 Arial 14b 10440751 | Программа «Жизнь-4»",
       "60,200 1100/0 Arial 11 0 | Сердечный сбор «Жизнь-4», 1 месяц", "60,225 1100/0 Arial 11 0 | Омега-комплекс",
       "60,250 1100/0 Arial 11 0 | Желудочный сбор", "60,275 1100/0 Arial 11 0 | Тиреосбор"},
      {"pech.bmp 960,340"},
      {},
      std::vector<int>(4, 25)}},
    // The chest section has the largest spine value, and a parasite value is present: entries 6
    // and 1 in the table's order; the birthday 15.03 gives the willow at the row's own place.
    {&ResultPages::cent_region,
     {"nazn1",
      {"60,165 0/0 Arial 14b 10440751 | Центр-Регион: оздоровительная программа",
       "60,200 1100/0 Arial 11b 16711680 | Антипаразитарная программа",
       "60,220 1100/0 Arial 11 0 | Фито-комплекс «Чистота» по схеме 21 день.",
       "60,240 1100/0 Arial 11b 16711680 | Грудной отдел позвоночника",
       "60,260 1100/0 Arial 11 0 | Упражнения на растяжку спины ежедневно. Массаж воротниковой зоны курсом 10 "
       "сеансов. Ортопедическая подушка.",
       "60,1400 1100/0 Arial 11b 255 | Ваше дерево по гороскопу друидов: Ива",
       "60,1420 1100/0 Arial 11 0 | Ива дарит спокойствие и гибкость. Прогулки в парке у воды особенно полезны."},
      {},
      {},
      std::vector<int>(3, 20)}},
};

TEST(PageContent, RepeatReportAndTheCompanyPagesOfTheSampleLayout)
{
    PageWorld w;
    sampleWorld(w);
    // Draws the repeat report, whose snazn page pastes two measurement charts.
    w.pages().drawAll(2, 34, false);
    for (const Expected& e : kRepeat)
        expectPage(w, e);
    const PageRecord::Page& snazn = w.drawn("snazn");
    ASSERT_EQ(snazn.charts.size(), 2u);
    // The first chart shows the current results and the second the earlier ones from sdate.ini.
    expectMeasurement(snazn.charts[0].look, sampleResults(0));
    expectMeasurement(snazn.charts[1].look, sampleResults(3));
    // Set once before all company pages; the Dnona entry expects the men's wordings under it.
    w.pages().setPatientSex(1);
    for (const CompanyPage& c : kCompanies) {
        (w.pages().*c.generator)();
        expectPage(w, c.expected);
    }
}

} // namespace
