#!/usr/bin/env python3
"""Writes the demo content of the central server as one SQL file.

    python3 generate.py OUTPUT.sql

The output is the same on every run (fixed random seed, no clock). Every INSERT names its
columns, so the file stays valid when the schema gains columns. Texts never contain a
backslash, so the file loads the same with and without NO_BACKSLASH_ESCAPES."""

import os
import random
import sys

sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import companies  # noqa: E402
import kb  # noqa: E402
import layouts  # noqa: E402

SEED = 20241210
CIPHER_KEY = b"qemtor"
LANGS = ("ru", "en")

# Windows-1251 of the bytes 0x80..0xFF; 0x98 is unassigned and stands for U+0098, as on the
# stations, so that every enciphered byte has a text form.
_CP1251_HIGH = "".join("\u0098" if b == 0x98 else bytes([b]).decode("cp1251") for b in range(0x80, 0x100))


def cp1251_text(data):
    return "".join(chr(b) if b < 0x80 else _CP1251_HIGH[b - 0x80] for b in data)


def encipher(plain):
    """The stored form of a password: Vigenère over the Windows-1251 bytes, read back as text."""
    data = plain.encode("cp1251")
    out = bytes((b + CIPHER_KEY[j % len(CIPHER_KEY)]) % 256 for j, b in enumerate(data))
    return cp1251_text(out)


def literal(value):
    if isinstance(value, (int, float)):
        return repr(value)
    text = str(value)
    if "\\" in text:
        raise ValueError("backslash in demo text: " + text)
    return "'" + text.replace("'", "''") + "'"


class Script:
    def __init__(self):
        self.parts = []

    def comment(self, text):
        self.parts.append("\n-- " + text + "\n")

    def statement(self, sql):
        self.parts.append(sql.rstrip() + ";\n")

    def insert(self, table, columns, rows, chunk=40):
        rows = list(rows)
        names = ", ".join("`" + c + "`" for c in columns)
        for start in range(0, len(rows), chunk):
            values = ",\n".join(
                "  (" + ", ".join(literal(v) for v in row) + ")" for row in rows[start:start + chunk])
            self.statement("INSERT INTO `%s` (%s) VALUES\n%s" % (table, names, values))

    def text(self):
        return "".join(self.parts)


def vvod_id(point, row):
    return 5 * kb.POINTS.index(point) + row


# Operators, languages, messages --------------------------------------------------------------

OPERATORS = [
    dict(id=1, user="demo", password="demo", fio="Иванова Светлана Петровна", dat_r="1978-04-12",
         email="demo@zentor.example", dop_email="s.ivanova@mail.example",
         Tel1="+7 495 123-45-67", Tel2="+7 916 555-12-34", Tel3="",
         sait="https://zentor.example/cabinet/ivanova",
         prim="Кабинет Су-Джок терапии «Здоровье»; приём по записи с понедельника по пятницу, "
              "с 9:00 до 18:00. Демонстрационная учётная запись оператора.",
         id_vid=",".join(str(c["id"]) for c in companies.COMPANIES) + ",40", link_komp=1),
    dict(id=2, user="petrov", password="sujok2024", fio="Петров Андрей Викторович", dat_r="1969-11-30",
         email="a.petrov@zentor.example", dop_email="", Tel1="+7 812 765-43-21", Tel2="", Tel3="",
         sait="", prim="Консультант по вопросам питания; принимает по средам и пятницам.",
         id_vid="1,2,33", link_komp=0),
]

MESSAGES = [
    (1, "2024-12-02 09:30:00", "Добрый день, Светлана Петровна! Добро пожаловать в демонстрационную "
                               "версию станции. Новости и обучающие материалы: https://zentor.example/news", 0),
    (1, "2024-12-03 14:05:00", "Напоминаем: перед повторным тестированием пациента выберите его "
                               "предыдущий тест в истории, чтобы страницы сравнения были полными.", 0),
    (1, "2024-12-04 11:20:00", "Вебинар «Су-Джок терапия в ежедневной практике» пройдёт в четверг "
                               "в 19:00 по московскому времени. Ссылка придёт на ваш e-mail.", 0),
    (0, "2024-12-04 12:00:00", "Спасибо, обязательно подключусь. Подскажите, будет ли запись?", 1),
]


def operators(script):
    script.comment("Operators: the demo account (login demo, password demo) and a second operator")
    columns = ["id", "user", "pasword", "priz_ot", "activ", "pr_in", "fio", "dat_r", "email",
               "dop_email", "Tel1", "Tel2", "Tel3", "sait", "prim", "date_update", "id_vid", "link_komp"]
    script.insert("posred", columns, [
        (o["id"], o["user"], encipher(o["password"]), 1, 1, 0, o["fio"], o["dat_r"], o["email"],
         o["dop_email"], o["Tel1"], o["Tel2"], o["Tel3"], o["sait"], o["prim"], "2024-12-01 10:00:00",
         o["id_vid"], o["link_komp"]) for o in OPERATORS])

    script.comment("Languages offered at login, with the Windows keyboard layout identifiers")
    script.insert("lang", ["id", "shot_name", "name", "keyboard"],
                  [(1, "ru", "Русский", "00000419"), (2, "en", "English", "00000409")])

    script.comment("Messages of the consultants to the demo operator, and one reply")
    script.insert("message", ["id_pos", "dat_mes", "messag", "id_pos_cl"], MESSAGES)


# Knowledge base ------------------------------------------------------------------------------

FILTER_COLUMNS = ["or1", "or2", "or3", "or4", "old_do", "old_po", "sex", "onko"]
PARASITE_RULE_ID = 231


class Rule:
    def __init__(self, rid, group, index, texts, filters):
        self.id = rid
        self.group = group
        self.index = index  # the diagnosis' position in its group
        self.texts = texts  # {lang: (nam1, name_em, name_utv)}
        self.filters = filters
        self.max_clauses = []  # (ids, bound)
        self.min_clauses = []
        self.kol = 0


def make_clauses(rule, rng):
    """Rank conditions over the readings of the group's points; each kind matches a random test
    with a probability of 0.03 to 0.2, so a test finds about twenty diagnoses."""
    points = kb.GROUPS[rule.group][0]
    kind = rng.choice(["single", "pair", "pair", "top_bottom", "three"])
    p, q = rng.sample(points, 2) if len(points) > 1 else (points[0], points[0])
    r1, r2, r3 = rng.randint(1, 5), rng.randint(1, 5), rng.randint(1, 5)
    if kind == "single":
        rule.max_clauses = [([vvod_id(p, r1)], 1)]
        rule.kol = 1
    elif kind == "pair":
        rule.max_clauses = [([vvod_id(p, r1)], 1), ([vvod_id(q, r2)], 1)]
        rule.kol = 2
    elif kind == "top_bottom":
        rule.max_clauses = [([vvod_id(p, r1)], 2)]
        rule.min_clauses = [([vvod_id(q, r2)], 5)]
        rule.kol = 2
    else:
        third = rng.choice(points)
        rule.max_clauses = [([vvod_id(p, r1)], 1), ([vvod_id(q, r2)], 2)]
        rule.min_clauses = [([vvod_id(third, r3)], 4)]
        rule.kol = len({vvod_id(p, r1), vvod_id(q, r2), vvod_id(third, r3)})
        if rule.kol < 3:
            rule.max_clauses, rule.min_clauses, rule.kol = [([vvod_id(p, r1)], 1)], [], 1


def diagnosis_texts(group, index, names):
    em = kb.EMOTIONS[group][index % len(kb.EMOTIONS[group])]
    return {"ru": (names[0], em[0], em[2]), "en": (names[1], em[1], em[3])}


def build_rules(rng):
    rules = []
    next_id = 1
    for group in sorted(kb.GROUPS):
        for index, (ru, en, filters) in enumerate(kb.DIAGNOSES[group]):
            for _ in range(rng.choice([3, 3, 4, 4, 4])):
                if next_id == PARASITE_RULE_ID:
                    next_id += 1
                rule = Rule(next_id, group, index, diagnosis_texts(group, index, (ru, en)), filters)
                make_clauses(rule, rng)
                rules.append(rule)
                next_id += 1
    parasite = Rule(PARASITE_RULE_ID, 10, 0, diagnosis_texts(10, 0, kb.PARASITE_RULE), {})
    parasite.max_clauses = [([vvod_id("ZA", 5)], 1), ([vvod_id("B", 3)], 1)]
    parasite.kol = 2
    rules.append(parasite)
    return sorted(rules, key=lambda r: r.id)


def clause_columns(rule):
    values = {}
    for prefix, bound_prefix, clauses in (("max", "ma", rule.max_clauses), ("min", "mi", rule.min_clauses)):
        for n in range(1, 5):
            ids, bound = clauses[n - 1] if n <= len(clauses) else ([], 0)
            values[prefix + str(n)] = ",".join(str(i) for i in ids)
            values[bound_prefix + str(n)] = bound
    return values


def knowledge_base(script, rng):
    rules = build_rules(rng)
    script.comment("Product columns of the companies beyond the first four")
    script.statement("ALTER TABLE base_di1 " + ", ".join(
        "ADD COLUMN IF NOT EXISTS `%s` TEXT NULL" % c for c in companies.EXTRA_PRODUCT_COLUMNS))

    script.comment("Organ systems per point")
    script.insert("s_fs", ["id", "mer", "name_ru", "name_en"], kb.ORGAN_SYSTEMS)

    script.comment("Diagnosis groups; pr1 = 1 marks the groups of the disease-group chart")
    for lang, col in (("ru", 2), ("en", 3)):
        script.insert("sp_grup_" + lang, ["id_grup", "name_gr", "name_gru", "name_emoc", "pr1"],
                      [(g, *kb.GROUPS[g][col], kb.GROUPS[g][1]) for g in sorted(kb.GROUPS)])

    script.comment("Diagnosis rules: rank clauses over the readings, filters, page groups, products")
    clause_names = ["max1", "ma1", "max2", "ma2", "max3", "ma3", "max4", "ma4",
                    "min1", "mi1", "min2", "mi2", "min3", "mi3", "min4", "mi4"]
    product_columns = [c["field"] for c in companies.COMPANIES]
    columns = ["id", "ngrup"] + clause_names + ["kol"] + FILTER_COLUMNS + ["gr_dn", "gr_life4"] + product_columns
    rows = []
    for rule in rules:
        clauses = clause_columns(rule)
        page_group = companies.PAGE_GROUP[rule.group]
        rows.append([rule.id, rule.group] + [clauses[c] for c in clause_names] + [rule.kol]
                    + [rule.filters.get(f, 0) for f in FILTER_COLUMNS] + [page_group, page_group]
                    + [companies.product(c, rule.group, rule.index, rule.id == PARASITE_RULE_ID)
                       for c in companies.COMPANIES])
    script.insert("base_di1", columns, rows)

    script.comment("Diagnosis texts: name, emotional cause, affirmation")
    for lang in LANGS:
        script.insert("base_di1_name_" + lang, ["id", "nam1", "name_em", "name_utv"],
                      [(r.id, *r.texts[lang]) for r in rules])
    return rules


def rule_ids(rules, rng, groups, count, indexes=None):
    pool = [r.id for r in rules if r.group in groups and (indexes is None or r.index in indexes)]
    return sorted(rng.sample(pool, min(count, len(pool))))


# Spine segments in the order of the spine pages: cervical, thoracic, lumbar, then the sacrum
# (51) and the coccyx (52), which are read on the three-level scale.
# Each segment: (id, groups of the organs it serves, the spine diagnoses of its section).
SPINE = ([(20 + n, [9, 3, 1, 2], [0]) for n in range(1, 8)]
         + [(27 + n, [1, 2, 4, 6] if n < 10 else [4, 5], [1]) for n in range(1, 13)]
         + [(39 + n, [5, 11, 4], [2]) for n in range(1, 6)]
         + [(51, [11, 5], [2, 6]), (52, [11, 5], [2, 6])])


def spine_minerals_vitamins(script, rules, rng):
    script.comment("Spine segments and the diagnoses that load them")
    rows = []
    for sid, groups, spine_diagnoses in SPINE:
        ids = rule_ids(rules, rng, groups, 8) + rule_ids(rules, rng, [8], 4, spine_diagnoses)
        rows.append((sid, ",".join(str(i) for i in sorted(set(ids)))))
    script.insert("pozvon", ["id", "id_d"], rows)

    script.comment("Minerals: diagnoses of excess (max) and of deficit (min)")
    script.insert("mineral", ["id", "max", "min", "form"], [
        (mid, ",".join(map(str, rule_ids(rules, rng, hi, 10))), ",".join(map(str, rule_ids(rules, rng, lo, 10))), form)
        for mid, form, hi, lo, _ru, _en in kb.MINERALS])
    for lang, col in (("ru", 4), ("en", 5)):
        script.insert("mineral_name_" + lang, ["id", "name_kol", "pitanie", "opisanie", "name_koral", "name_24"],
                      [(m[0], *m[col]) for m in kb.MINERALS])

    script.comment("Vitamins: readings whose top ranks indicate them")
    rows = []
    for vid, points, _ru, _en in kb.VITAMINS:
        ids = sorted({vvod_id(p, rng.randint(1, 5)) for p in points for _ in range(2)})
        rows.append((vid, ",".join(map(str, ids))))
    script.insert("sp_vitamin", ["id", "sp"], rows)
    for lang, col in (("ru", 2), ("en", 3)):
        script.insert("sp_vitamin_name_" + lang, ["id", "vitamin", "name", "pitanie", "opisanie", "pr_gr", "name_koral"],
                      [(v[0], *vitamin_texts(v[col])) for v in kb.VITAMINS])


def vitamin_texts(texts):
    """The name column of the vitamin list is narrow: the name loses the chemical name in
    brackets, which opens the description instead."""
    short, name, food, description, group, product = texts
    if "(" in name:
        name, chemical = name[:-1].split(" (", 1)
        description = chemical[0].upper() + chemical[1:] + ". " + description
    return short, name, food, description, group, product


def parasites_recommendations(script, rules, rng):
    script.comment("Parasites and the diagnoses that point to them")
    script.insert("parazit", ["id", "in_d"], [
        (pid, ",".join(map(str, sorted(set(rule_ids(rules, rng, groups, 8) + [PARASITE_RULE_ID])))))
        for pid, groups, _ru, _en in kb.PARASITES])
    for lang, col in (("ru", 2), ("en", 3)):
        script.insert("parazit_name_" + lang, ["id", "name"], [(p[0], p[col]) for p in kb.PARASITES])

    script.comment("Practical recommendations by the row of a point's top reading")
    for n, lang in enumerate(LANGS):
        script.insert("recom1_" + lang, ["id_num", "name"], [(row, kb.RECOM_ROW[row][n]) for row in sorted(kb.RECOM_ROW)])
        script.insert("recom_mer_" + lang, ["id_num", "mer", "name"], [
            (row, half, kb.RECOM_HALF[half][n] + " " + kb.RECOM_SEEDS[row][n])
            for row in sorted(kb.RECOM_ROW) for half in sorted(kb.RECOM_HALF)])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: generate.py OUTPUT.sql")
    rng = random.Random(SEED)
    script = Script()
    script.parts.append("-- Demo content of the central server, written by assets/central/demo/generate.py.\n"
                        "-- Load it into a database that holds assets/central/schema.sql.\n")
    script.statement("SET NAMES utf8mb4")
    operators(script)
    companies.catalogue(script)
    rules = knowledge_base(script, rng)
    spine_minerals_vitamins(script, rules, rng)
    parasites_recommendations(script, rules, rng)
    companies.page_tables(script)
    layouts.write(script)
    out = sys.argv[1]
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    tmp = out + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write(script.text())
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
