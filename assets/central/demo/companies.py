"""The demo companies: catalogue rows, product names per diagnosis group, the per-company page
texts and the entries of the companies with pages of their own (11, 22, 33, 34)."""

import datetime

# Every page class: two generic companies, Dionona (11), a consultation without products (20),
# Life Four (22), Centre-Region (33) and Delta Trade (34). Each has its product column in base_di1.
COMPANIES = [
    dict(id=1, name="NutriCore", field="komp1", forms=["NutriCore {s}", "NutriCore {s} Forte"]),
    dict(id=2, name="VitaLine", field="komp2", forms=["VitaLine {s} Complex", "VitaLine {s} Herbal Tea"]),
    dict(id=11, name="Dionona", field="komp3", forms=["Dionona {s} Balance", "Dionona {s} Drops"]),
    dict(id=20, name="Su-Jok Consult", field="komp4", forms=["Su-Jok {s} Seeds", "Su-Jok {s} Massage Ring"]),
    dict(id=22, name="Life Four", field="komp5", forms=["Life4 {s}", "Life4 {s} Plus"]),
    dict(id=33, name="Centre-Region", field="komp6", forms=["CR {s} Phyto", "CR {s} Balm"]),
    dict(id=34, name="Delta Trade", field="komp7", forms=["Delta {s}", "Delta {s} Active"]),
]
EXTRA_PRODUCT_COLUMNS = ["komp5", "komp6", "komp7"]

STEMS = {1: "Cardio", 2: "Pulmo", 3: "Seda", 4: "Digest", 5: "Nephro", 6: "Immuno", 7: "Endo",
         8: "Arthro", 9: "Neuro", 10: "Paraclean", 11: "Repro", 12: "Derma"}

# Diagnosis group -> group of the wording pages of companies 11 and 22 (base_di2.gr_dn).
PAGE_GROUP = {1: 1, 2: 2, 3: 3, 4: 4, 5: 5, 6: 6, 7: 7, 8: 8, 9: 3, 10: 6, 11: 7, 12: 2}


def product(company, group, index, parasite_rule):
    if parasite_rule:
        return company["forms"][1].format(s=STEMS[10])
    return company["forms"][index % 2].format(s=STEMS[group])


def catalogue(script):
    script.comment("Companies whose products the pages recommend; field names the product column")
    script.insert("komp_kat", ["id", "name", "field", "blok"],
                  [(c["id"], c["name"], c["field"], 0) for c in COMPANIES]
                  + [(40, "Archive Pharm (withdrawn)", "komp1", 1)])


# Page texts of each company (komp_str for the primary-test product pages, komp2_str for the
# repeat-test page), by language: name, slogan (st1), introduction (st2), usage (st3),
# consultations (st4), and the address columns.
def _texts(name, ru, en):
    ru_title, ru_slogan, ru_intro, ru_usage = ru
    en_title, en_slogan, en_intro, en_usage = en
    site = "www." + name.lower().replace(" ", "").replace("-", "") + ".example"
    email = "info@" + site[4:]
    return {
        "ru": dict(name=ru_title, st1=ru_slogan, st2=ru_intro, st3=ru_usage,
                   st4="Консультации по продуктам %s: %s, тел. 8 800 100-20-30 (звонок по России бесплатный)." % (name, site),
                   adres="Москва, ул. Профсоюзная, д. 12, офис 305", tel="8 800 100-20-30", email=email, sait=site),
        "en": dict(name=en_title, st1=en_slogan, st2=en_intro, st3=en_usage,
                   st4="Product advice from %s: %s, phone +44 20 7946 0321 (Monday to Friday, 9 am to 6 pm)." % (name, site),
                   adres="12 Harbour Street, office 305, London", tel="+44 20 7946 0321", email=email, sait=site),
    }


PAGE_TEXTS = {
    1: _texts("NutriCore",
              ("Программа NutriCore", "Натуральные комплексы для ежедневной поддержки организма",
               "По результатам тестирования для вас подобраны продукты NutriCore. Они сгруппированы по системам организма; "
               "начинайте с продуктов первого этапа и переходите к следующему через 3–4 недели.",
               "Принимайте продукты во время еды, запивая стаканом воды. Курс одного этапа — 30 дней. "
               "Перед началом приёма проконсультируйтесь со специалистом."),
              ("The NutriCore programme", "Natural complexes for everyday support of the body",
               "These NutriCore products were chosen for you from the results of your testing. They're grouped by body "
               "system; start with the first-stage products and move on to the next stage after 3 to 4 weeks.",
               "Take the products with meals and a glass of water. One stage lasts 30 days. "
               "Consult a specialist before you start.")),
    2: _texts("VitaLine",
              ("Оздоровительная программа VitaLine", "Витамины и травы на каждый день",
               "Комплексы VitaLine подобраны по результатам вашего тестирования с учётом нагрузки на каждую группу органов.",
               "Комплексы принимайте утром и днём, травяные чаи — вечером, за час до сна. Курс — 1–2 месяца."),
              ("VitaLine wellness programme", "Vitamins and herbs for every day",
               "The VitaLine complexes were chosen from the results of your testing, taking into account the load on each group of organs.",
               "Take the complexes in the morning and at midday and the herbal teas in the evening, an hour before bed. "
               "A course lasts one to two months.")),
    11: _texts("Dionona",
               ("Программа Dionona", "Баланс тела и души",
                "Рекомендации Dionona составлены по группам состояний, выявленным при тестировании. Для мужчин и женщин "
                "программы различаются.",
                "Капли растворяйте в небольшом количестве воды; принимайте за 20 минут до еды, 2–3 раза в день."),
               ("The Dionona programme", "Balance of body and soul",
                "Dionona's recommendations follow the groups of conditions found by the testing. The programmes for men and "
                "women differ.",
                "Dissolve the drops in a little water and take them 20 minutes before meals two or three times a day.")),
    20: _texts("Su-Jok Consult",
               ("Консультация Су-Джок специалиста", "Без продуктов — только работа с точками",
                "Продукты не назначаются; рекомендации даёт Су-Джок специалист на консультации.", ""),
               ("Su-Jok specialist's consultation", "No products, only work with the points",
                "No products are prescribed; the Su-Jok specialist gives recommendations at the consultation.", "")),
    22: _texts("Life Four",
               ("Программа Life Four", "Четыре шага к здоровью",
                "Продукты Life Four подобраны по группам с наибольшей нагрузкой. Каждый продукт рассчитан на курс 30 дней.",
                "Соблюдайте питьевой режим: не менее 1,5 литра чистой воды в день. Продукты совместимы между собой."),
               ("The Life Four programme", "Four steps to health",
                "Life Four's products were chosen for the groups with the largest load. Each product is meant for a 30-day course.",
                "Drink at least 1.5 litres of clean water a day. The products can be taken together.")),
    33: _texts("Centre-Region",
               ("Программа «Центр-Регион»", "Фитокомплексы для позвоночника и всего организма",
                "Подбор продуктов «Центр-Регион» основан на состоянии отделов позвоночника и на вашей дате рождения.",
                "Фитокомплексы принимайте курсом 21 день, затем перерыв 7 дней. Бальзамы наносите на кожу вдоль позвоночника "
                "лёгкими массирующими движениями."),
               ("The Centre-Region programme", "Phyto complexes for the spine and the whole body",
                "Centre-Region's products are chosen by the state of the sections of the spine and by your date of birth.",
                "Take the phyto complexes for 21 days, then pause for 7 days. Rub the balms into the skin along the spine "
                "with light massaging movements.")),
    34: _texts("Delta Trade",
               ("Программа Delta Trade", "Продукты для активной жизни",
                "Продукты Delta Trade подобраны по группам заболеваний с наибольшей нагрузкой.",
                "Принимайте продукты по одной капсуле 2 раза в день во время еды. Курс — 1 месяц."),
               ("The Delta Trade programme", "Products for an active life",
                "Delta Trade's products were chosen for the disease groups with the largest load.",
                "Take one capsule twice a day with meals. A course lasts one month.")),
}

REPEAT_INTRO = {
    "ru": "Повторное тестирование: сравните картину измерений с предыдущей. Ниже — продукты для продолжения программы.",
    "en": "Repeat testing: compare the measurements with the previous ones. The products below continue your programme.",
}

TEXT_COLUMNS = ["name", "adres", "tel", "email", "sait", "st1", "st2", "st3", "st4"]

# Wordings of the companies 11 (for men / for women) and 22 by page group.
WORDINGS = {
    1: [("Dionona Cardio Balance — по 10 капель 2 раза в день; больше ходите пешком.",
         "Dionona Cardio Balance — по 8 капель 2 раза в день; избегайте переутомления.",
         "Life4 Cardio — 1 капсула утром; Life4 Omega — 1 капсула вечером."),
        ("Dionona Vessel Drops — курс 30 дней для тонуса сосудов.",
         "Dionona Vessel Drops — курс 30 дней; контрастный душ для ног.",
         "Life4 Vessel Tea — 1 чашка в день после обеда.")],
    2: [("Dionona Pulmo Balance — по 10 капель 3 раза в день; дыхательная гимнастика утром.",
         "Dionona Pulmo Balance — по 8 капель 3 раза в день; дыхательная гимнастика утром.",
         "Life4 Pulmo — 1 капсула 2 раза в день в период простуд.")],
    3: [("Dionona Seda Drops — по 15 капель вечером; прогулка перед сном.",
         "Dionona Seda Drops — по 12 капель вечером; тёплая ванна с лавандой.",
         "Life4 Calm — 1 капсула за час до сна."),
        ("Dionona Neuro Balance — курс 30 дней для восстановления сил.",
         "Dionona Neuro Balance — курс 30 дней для восстановления сил.",
         "Life4 Neuro Plus — 1 капсула утром, курс 30 дней.")],
    4: [("Dionona Digest Balance — по 10 капель за 20 минут до еды.",
         "Dionona Digest Balance — по 10 капель за 20 минут до еды.",
         "Life4 Digest — 1 капсула во время обеда; Life4 Flora — 1 капсула перед сном."),
        ("Dionona Hepato Drops — курс 21 день; ограничьте жирное и жареное.",
         "Dionona Hepato Drops — курс 21 день; ограничьте жирное и сладкое.",
         "Life4 Hepato — 2 капсулы в день, курс 21 день.")],
    5: [("Dionona Nephro Balance — по 10 капель 2 раза в день; пейте больше воды.",
         "Dionona Nephro Balance — по 8 капель 2 раза в день; берегите поясницу от холода.",
         "Life4 Nephro — 1 капсула 2 раза в день; брусничный морс.")],
    6: [("Dionona Immuno Drops — по 15 капель утром; закаливание.",
         "Dionona Immuno Drops — по 12 капель утром; закаливание.",
         "Life4 Immuno — 1 капсула утром; Life4 Clean — курс очищения 14 дней."),
        ("Dionona Paraclean — курс очищения 14 дней, затем перерыв 14 дней.",
         "Dionona Paraclean — курс очищения 14 дней, затем перерыв 14 дней.",
         "Life4 Paraclean — по схеме: 10 дней приёма, 10 дней перерыва.")],
    7: [("Dionona Endo Balance — по 10 капель утром; меньше сахара в рационе.",
         "Dionona Endo Femina — по 10 капель утром во вторую половину цикла.",
         "Life4 Endo — 1 капсула утром; Life4 Iodine — 1 капсула в день.")],
    8: [("Dionona Arthro Balance — по 10 капель 2 раза в день; ежедневная гимнастика для спины.",
         "Dionona Arthro Balance — по 10 капель 2 раза в день; ежедневная гимнастика для спины.",
         "Life4 Arthro — 2 капсулы в день; Life4 Calcium — 1 таблетка вечером.")],
}

# Products of company 33, chosen by the most loaded section of the spine (and 1 for parasites).
CENTRE_ENTRIES = [
    (1, "CR Paraclean Phyto", "Растительный комплекс из пижмы, полыни и гвоздики.",
     " Мягко очищает кишечник и поддерживает печень.", " По 1 капсуле 2 раза в день до еды.", " Курс — 14 дней, повторить через 2 недели."),
    (2, "CR Neck Balm", "Бальзам с пихтовым маслом и экстрактом сабельника.",
     " Снимает напряжение мышц шеи и плечевого пояса.", " Наносите на шейно-воротниковую зону утром и вечером.", " Курс — 21 день."),
    (3, "CR Femina Lumbar", "Фитокомплекс с боровой маткой и красной щёткой.",
     " Поддерживает органы малого таза и поясничный отдел у женщин.", " По 1 капсуле утром во время еды.", " Курс — 30 дней."),
    (4, "CR Vir Lumbar", "Фитокомплекс с корнем женьшеня и семенами тыквы.",
     " Поддерживает органы малого таза и поясничный отдел у мужчин.", " По 1 капсуле утром во время еды.", " Курс — 30 дней."),
    (5, "CR Digest Phyto", "Комплекс с артишоком, расторопшей и мятой.",
     " Поддерживает пищеварение, печень и желчевыводящие пути.", " По 1 капсуле 3 раза в день во время еды.", " Курс — 21 день."),
    (6, "CR Cardio Phyto", "Комплекс с боярышником, пустырником и калием.",
     " Поддерживает сердце и дыхательную систему.", " По 1 капсуле 2 раза в день.", " Курс — 30 дней."),
    (7, "CR Cerebro Phyto", "Комплекс с гинкго билоба и готу колой.",
     " Улучшает кровоснабжение головы, память и внимание.", " По 1 капсуле утром и днём.", " Курс — 30 дней."),
]

# Products of company 34, chosen by the most loaded disease group.
DELTA_ENTRIES = [
    (1, "Delta Cardio", "Поддержка сердца и сосудов: коэнзим Q10, магний, боярышник.", "По 1 капсуле 2 раза в день.", "Курс — 30 дней."),
    (2, "Delta Pulmo Vir", "Поддержка органов дыхания для мужчин: солодка, чабрец, цинк.", "По 1 капсуле 2 раза в день.", "Курс — 21 день."),
    (3, "Delta Pulmo Femina", "Поддержка органов дыхания для женщин: солодка, душица, витамин C.", "По 1 капсуле 2 раза в день.", "Курс — 21 день."),
    (4, "Delta Digest", "Ферменты и пребиотики для пищеварения.", "По 1 капсуле во время еды.", "Курс — 30 дней."),
    (5, "Delta Nephro", "Поддержка почек и мочевых путей: брусника, толокнянка.", "По 1 капсуле 2 раза в день.", "Курс — 21 день."),
    (6, "Delta Immuno", "Эхинацея, витамин C и цинк для защитных сил.", "По 1 капсуле утром.", "Курс — 30 дней."),
    (7, "Delta Arthro", "Глюкозамин, хондроитин и коллаген для суставов и позвоночника.", "По 2 капсулы в день.", "Курс — 2 месяца."),
    (8, "Delta Neuro", "Магний, витамины группы B и глицин для нервной системы.", "По 1 капсуле 2 раза в день.", "Курс — 30 дней."),
    (9, "Delta Endo", "Йод, селен и хром для эндокринной регуляции.", "По 1 капсуле утром.", "Курс — 30 дней."),
    (10, "Delta Vital", "Общеукрепляющий комплекс витаминов и минералов.", "По 1 капсуле утром.", "Курс — 30 дней."),
]

# The trees of the birthday calendar: name, days (MMDD ranges), character, strengths, what to watch.
TREES = [
    (1, "Яблоня", [("1223", "0101"), ("0625", "0704")], "Мягкий, обаятельный и открытый человек.", "доброта, умение радоваться жизни", "сердце и сосуды"),
    (2, "Пихта", [("0102", "0111"), ("0705", "0714")], "Сдержанный, требовательный к себе и другим.", "целеустремлённость, надёжность", "органы дыхания"),
    (3, "Вяз", [("0112", "0124"), ("0715", "0725")], "Спокойный, рассудительный, с обострённым чувством справедливости.", "честность, практичность", "позвоночник и суставы"),
    (4, "Кипарис", [("0125", "0203"), ("0726", "0804")], "Крепкий и выносливый, ценит простые радости.", "верность, стойкость", "нервную систему"),
    (5, "Тополь", [("0204", "0208"), ("0501", "0514"), ("0805", "0813")], "Чувствительный, нуждается в поддержке близких.", "интуиция, тонкий вкус", "почки и мочевые пути"),
    (6, "Кедр", [("0209", "0218"), ("0814", "0823")], "Уверенный в себе, любит быть в центре событий.", "сила воли, оптимизм", "пищеварение"),
    (7, "Сосна", [("0219", "0229"), ("0824", "0902")], "Деятельный и организованный, любит порядок и уют.", "упорство, хозяйственность", "печень и желчный пузырь"),
    (8, "Ива", [("0301", "0310"), ("0903", "0912")], "Мечтательный и романтичный, с богатым воображением.", "творчество, эмпатия", "эмоциональное равновесие"),
    (9, "Липа", [("0311", "0320"), ("0913", "0922")], "Приветливый и мягкий, умеет слушать.", "дипломатичность, спокойствие", "иммунную защиту"),
    (10, "Дуб", [("0321", "0321")], "Сильный, независимый, смелый.", "мужество, здоровье от природы", "суставы и связки"),
    (11, "Орешник", [("0322", "0331"), ("0924", "1003")], "Необычный и обаятельный, с ясным умом.", "интеллект, наблюдательность", "нервную систему"),
    (12, "Рябина", [("0401", "0410"), ("1004", "1013")], "Утончённый, жизнерадостный, бескорыстный.", "вкус, отзывчивость", "кожу и слизистые"),
    (13, "Клён", [("0411", "0420"), ("1014", "1023")], "Энергичный, любознательный, полон идей.", "смелость мысли, общительность", "нервную регуляцию"),
    (14, "Грецкий орех", [("0421", "0430"), ("1024", "1111")], "Яркий, страстный, непредсказуемый.", "стратегическое мышление", "сердце и сосуды"),
    (15, "Жасмин", [("0515", "0524"), ("1112", "1121")], "Живой и общительный, но ранимый.", "дружелюбие, чувство юмора", "органы дыхания"),
    (16, "Каштан", [("0525", "0603"), ("1122", "1201")], "Прямолинейный, с обострённым чувством справедливости.", "энергия, честность", "пищеварение"),
    (17, "Ясень", [("0604", "0613"), ("1202", "1211")], "Независимый и амбициозный, верит в свою интуицию.", "решительность, щедрость", "эндокринную систему"),
    (18, "Граб", [("0614", "0623"), ("1212", "1221")], "Дисциплинированный, любит порядок и традиции.", "ответственность, аккуратность", "позвоночник"),
    (19, "Берёза", [("0624", "0624")], "Изящный, сдержанный, ценит уют и покой.", "скромность, трудолюбие", "кожу"),
    (20, "Маслина", [("0923", "0923")], "Мудрый и спокойный, избегает конфликтов.", "терпимость, чувство меры", "сон и отдых"),
    (21, "Бук", [("1222", "1222")], "Практичный, рациональный, хорошо планирует жизнь.", "организованность, бережливость", "обмен веществ"),
]

TREE_ADVICE = [
    " Совет: находите каждый день время для прогулки на свежем воздухе.",
    " Совет: соблюдайте режим сна и отдыха, ложитесь спать до 23:00.",
    " Совет: пейте достаточно воды и включайте в рацион свежую зелень.",
    " Совет: занимайтесь мягкой гимнастикой и дыхательными упражнениями.",
]


def _days(start, end):
    year = 2024  # a leap year: the calendar covers 29 February
    first = datetime.date(year, int(start[:2]), int(start[2:]))
    last = datetime.date(year, int(end[:2]), int(end[2:]))
    if last < first:  # a span over the new year
        return _days(start, "1231") + _days("0101", end)
    return [(first + datetime.timedelta(n)).strftime("%m%d") for n in range((last - first).days + 1)]


def _calendar():
    days = {}
    for tree_id, _name, ranges, *_ in TREES:
        for start, end in ranges:
            for day in _days(start, end):
                assert day not in days, day
                days[day] = tree_id
    assert len(days) == 366
    return sorted(days.items())


def _span(ranges):
    return ", ".join("%s.%s–%s.%s" % (a[2:], a[:2], b[2:], b[:2]) if a != b else "%s.%s" % (a[2:], a[:2])
                     for a, b in ranges)


def page_tables(script):
    script.comment("Page texts of every company and language: primary (komp_str) and repeat (komp2_str) tests")
    columns = ["id_komp", "lang"] + TEXT_COLUMNS
    for table, repeat in (("komp_str", False), ("komp2_str", True)):
        rows = []
        for company in COMPANIES:
            for lang, texts in PAGE_TEXTS[company["id"]].items():
                values = dict(texts, st2=REPEAT_INTRO[lang]) if repeat else texts
                rows.append([company["id"], lang] + [values[c] for c in TEXT_COLUMNS])
        script.insert(table, columns, rows)

    script.comment("Wordings of the group product pages (companies 11 and 22)")
    rows = []
    for group in sorted(WORDINGS):
        for men, women, life in WORDINGS[group]:
            rows.append((len(rows) + 1, group, men, women, life))
    script.insert("base_di2", ["id", "gr_dn", "name_m", "name_w", "name_22"], rows)

    script.comment("Entries of the ranked product pages (companies 33 and 34)")
    script.insert("sp_comp_cr", ["id", "name", "st1", "st2", "st3", "st4"], CENTRE_ENTRIES)
    script.insert("sp_comp_dt", ["id", "name", "st1", "st2", "st3"], DELTA_ENTRIES)

    script.comment("Birthday calendar of company 33: the patron tree of every day of the year")
    script.insert("sv_tree", ["per", "id_tree"], _calendar(), chunk=100)
    script.insert("sp_tree_cr", ["id", "name", "st1", "st2", "st3", "st4"], [
        (tree_id, "%s (%s)" % (name, _span(ranges)), trait, " Сильные стороны: %s." % strengths,
         " Обратите внимание на %s." % focus, TREE_ADVICE[tree_id % len(TREE_ADVICE)])
        for tree_id, name, ranges, trait, strengths, focus in TREES])
