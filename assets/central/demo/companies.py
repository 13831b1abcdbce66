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


def page_tables(script, rules):
    pass
