"""Page layouts (conf_list) of the thirteen result pages.

Coordinates are pixels on the page templates of img/shablon.imz: A4 portrait at 200 dpi,
1654 x 2339, a header band down to y = 151 that carries the page title, table heads from
y = 160 to 195 on the list pages, the footer rule at y = 2279. Pages that list diagnoses or
products grow downward as the lists need; items after a list are placed relative to its end by
the page itself. List fonts stay within the line steps the pages use (18 to 30 pixels)."""

import os

LEFT = 60
RIGHT = 880           # second column
WIDTH = 1530          # body text width between the margins
FONT = "Arial"

NAVY = 0x603A1F       # RGB(31,58,96) as a Windows colour value 0x00BBGGRR
DARK = 0x333333
GREY = 0x666666
WHITE = 0xFFFFFF

# Layout names -> rows; every row is a dict of conf_list columns.
PAGES = {}

# Keys the program itself reads from lang.ini for the pages.
PROGRAM_KEYS = {"lex31", "lex32", "lex59", "lex63", "lex64", "lex68", "d41", "d42", "N1", "N2", "N3", "N4"}


class Page:
    def __init__(self, name):
        self.name = name
        self.rows = PAGES.setdefault(name, [])

    def add(self, grup1, kat, nval, x, y, width=0, align=0, size=14, bold=0, color=DARK, font=FONT, val=""):
        self.rows.append(dict(nam=self.name, grup2=len(self.rows) + 1, grup1=grup1, kat=kat, nval=nval,
                              val=val, ex=x, ey=y, **{"with": width}, c=align, esize=size, ebold=bold,
                              ecolor=color, sfont=font))

    def text(self, kat, nval, x, y, **style):
        self.add(0, kat, nval, x, y, **style)

    def label(self, key, x, y, **style):
        self.add(0, "lang", key, x, y, **style)

    def heading(self, key, x, y, size=17):
        self.label(key, x, y, size=size, bold=1, color=NAVY)

    def chart(self, kat, x, y):
        self.add(2, kat, "", x, y)

    def block(self, grup1, x, y, nval="", **style):
        self.add(grup1, "blok", nval, x, y, **style)

    def band(self, val="", aligned=True):
        """Patient and date of testing at the right of the header band."""
        if aligned:
            self.text("osn", "fio", 800, 75, width=794, align=2, size=17, bold=1, color=WHITE, val=val)
            self.text("osn", "dat", 800, 108, width=794, align=2, size=14, color=WHITE, val=val)
        else:
            self.text("osn", "fio", 1180, 75, size=17, bold=1, color=WHITE, val=val)
            self.text("osn", "dat", 1180, 108, size=14, color=WHITE, val=val)

    def operator(self, y, val=""):
        self.label("rp_operator", LEFT, y, color=GREY, val=val)
        self.text("osn", "fiop", LEFT + 130, y, val=val)
        self.label("rp_phone", 760, y, color=GREY, val=val)
        self.text("osn", "tel1", 870, y, val=val)
        self.label("rp_email", 1150, y, color=GREY, val=val)
        self.text("osn", "email", 1240, y, val=val)

    def company(self, y):
        """Company name, slogan and introduction from the company text row."""
        self.text("dan", "name", LEFT, y, size=20, bold=1, color=NAVY)
        self.text("dan", "st1", LEFT, y + 35, color=GREY)
        self.text("dan", "st2", LEFT, y + 65, width=WIDTH)


def lex1():
    p = Page("lex1")
    p.band(aligned=False)
    p.label("rp_born", LEFT, 175, color=GREY)
    p.text("osn", "dat_r", LEFT + 200, 175, bold=1)
    p.label("rp_age", 560, 175, color=GREY)
    p.text("osn", "old", 720, 175, bold=1)
    p.label("rp_complaints", LEFT, 205, color=GREY)
    p.text("osn", "galob", LEFT + 200, 205)
    p.heading("rp_points", LEFT, 250)
    p.chart("gr_izm", LEFT, 285)
    p.label("rp_mean", 1130, 295, size=13, color=GREY)
    p.text("osn", "sred", 1330, 295, size=13, bold=1)
    p.text("ra", "konst", 1130, 325, size=13)
    p.text("ra", "st_zashl", 1130, 355, size=13, bold=1)
    p.text("Ob_disb", "st1", 1130, 385, size=13)
    p.text("an_proc", "st2", 1130, 415, size=12)
    p.heading("rp_vitamins", LEFT, 510)
    p.chart("gr_vit", LEFT, 545)
    p.heading("rp_indicators", 1100, 510)
    p.text("ra", "emoc", 1100, 550, size=13)
    p.text("Alerg", "st1", 1100, 580, size=13)
    for n, (key, kat, nval) in enumerate((("rp_micro", "mikro_org", "st1"), ("rp_virus", "Virus", "st1"),
                                          ("rp_bio", "osn", "biol_vozr"))):
        p.label(key, 1100, 610 + 30 * n, size=13)
        p.text(kat, nval, 1420, 610 + 30 * n, size=13, bold=1)
    p.heading("rp_risk", LEFT, 740, size=15)
    p.heading("rp_onko", 360, 740, size=15)
    p.heading("rp_wc", 680, 740, size=15)
    p.heading("rp_chol", 1120, 740, size=15)
    p.chart("gr_pz", LEFT, 775)
    p.chart("gr_onko", 360, 780)
    p.chart("gr_wc", 680, 785)
    p.chart("gr_holest", 1120, 785)
    p.text("ra", "pzn", LEFT + 110, 980, size=16, bold=1, color=NAVY)
    p.text("Holest", "st1", 1120, 975, bold=1)
    p.text("Holest", "st2", 1120, 1003, color=GREY)
    p.heading("rp_functions", LEFT, 1060)
    for n in range(1, 16):
        p.text("func_org", "st%d" % n, LEFT, 1072 + 28 * n)
    p.heading("rp_recovery", RIGHT + 100, 1060)
    for n in range(1, 11):
        p.text("r_vost", "v%d" % n, RIGHT + 100, 1072 + 28 * n)
    p.label("rp_next", LEFT, 2170, color=GREY)
    p.text("osn", "dat2", LEFT + 520, 2170, bold=1)
    p.operator(2210)


def lex2():
    p = Page("lex2")
    p.band(aligned=False)
    p.heading("rp_groups", LEFT, 175)
    p.chart("gr_bol", LEFT, 210)
    p.add(11, "osn", "old", 960, 215, size=15, bold=1, color=NAVY)
    p.text("osn", "biol_vozr", 960, 248, size=20, bold=1)
    p.text("ra", "konst", 960, 295)
    p.text("ra", "st_zashl", 960, 325)
    p.heading("rp_emotions", LEFT, 410, size=15)
    p.chart("gr_emoc", LEFT, 445)
    p.heading("rp_stress", 480, 410, size=15)
    p.chart("gr_stres", 480, 445)
    p.text("ra", "emoc", 960, 460)
    p.text("an_proc", "st2", 960, 490, size=13)
    p.label("rp_col_weight", LEFT, 650, size=15, bold=1, color=NAVY)
    p.label("rp_col_diag", LEFT + 90, 650, size=15, bold=1, color=NAVY)
    p.label("rp_col_emotion", LEFT + 1210, 650, size=15, bold=1, color=NAVY)
    p.add(2, "rasch", "", LEFT, 690, size=13, color=DARK)
    p.label("rp_table_note", LEFT, 710, size=13, color=GREY)
    p.operator(745)
    p.add(2, "tab1", "", LEFT, 785)


def spine(name, first, last, key, step):
    p = Page(name)
    p.band()
    p.heading(key, LEFT, 175)
    p.label("rp_col_segment", LEFT, 215, size=15, bold=1, color=NAVY)
    p.label("rp_col_state", 280, 215, size=15, bold=1, color=NAVY)
    p.label("rp_col_organs", 900, 215, size=15, bold=1, color=NAVY)
    for n in range(first, last + 1):
        y = 255 + (n - first) * step
        p.label("sp%d" % n, LEFT, y, size=15, bold=1)
        p.text("pozvon", "st%d" % n, 280, y, width=580)
        p.label("so%d" % n, 900, y, width=690, size=13, color=GREY)
    p.label("rp_spine_note", LEFT, 2105, width=WIDTH, size=13, color=GREY)
    p.label("rp_spine_advice", LEFT, 2140, width=WIDTH)
    p.operator(2225)


def rec1():
    p = Page("rec1")
    p.band()
    p.block(3, LEFT, 210, width=560)
    p.label("rp_rec1_note", LEFT, 230, width=WIDTH, color=GREY)
    p.operator(270)


def rec2():
    p = Page("rec2")
    p.band()
    p.label("rp_col_vitamin", LEFT, 205, size=15, bold=1, color=NAVY)
    p.block(3, LEFT, 235, nval="vit", size=13)
    p.label("rp_col_mineral", LEFT, 250, size=15, bold=1, color=NAVY)
    p.block(3, LEFT, 280, nval="min", size=13)
    p.label("rp_rec2_note", LEFT, 300, width=WIDTH, color=GREY)
    p.operator(340)


def closing(p, y, stamp=True):
    """Usage, stamp, contacts and the operator's signature below a product list."""
    p.text("dan", "st3", LEFT, y, width=WIDTH)
    if stamp:
        p.add(5, "blok", "", 1300, y + 60)
    p.text("dan", "st4", LEFT, y + 80, width=1150, color=GREY)
    p.label("rp_sign", LEFT, y + 150)
    p.operator(y + 190)


def nazn1():
    p = Page("nazn1")
    p.band()
    p.block(3, LEFT, 210, width=780)
    p.block(4, LEFT, 210, width=780)
    p.company(235)
    closing(p, 370)


def life4():
    p = Page("life4")
    p.band()
    p.company(175)
    p.heading("rp_products", LEFT, 310)
    p.block(3, LEFT, 350, width=WIDTH)
    closing(p, 370)


def centr():
    p = Page("centr")
    p.band()
    p.company(175)
    p.heading("rp_birthday", LEFT, 310)
    p.add(4, "blok", "", LEFT, 350, width=WIDTH, color=DARK)
    p.heading("rp_choice", LEFT, 380)
    p.block(3, LEFT, 420, width=WIDTH)
    closing(p, 440, stamp=False)


def delt():
    Page("delt").block(3, LEFT, 200, width=WIDTH, color=DARK)


def slex():
    p = Page("slex")
    p.band(val="2")
    for x, key, n in ((LEFT, "rp_before", "1"), (RIGHT, "rp_now", "2")):
        p.heading(key, x, 175)
        p.text("osn", "dat", x + 340, 177, size=15, bold=1, val=n)
        p.chart("gr_vit" + n, x, 215)
        p.chart("gr_pz" + n, x, 340)
        p.chart("gr_holest" + n, x + 160, 350)
        p.chart("gr_onko" + n, x + 330, 370)
        p.text("ra", "pzn", x + 40, 490, size=16, bold=1, color=NAVY, val=n)
        p.text("Holest", "st1", x + 160, 480, size=13, val=n)
        p.text("ra", "st_zashl", x + 330, 465, size=13, val=n)
        p.chart("gr_stres" + n, x, 530)
        p.text("osn", "biol_vozr", x + 300, 540, size=15, bold=1, val=n)
        p.text("ra", "emoc", x + 300, 575, width=470, size=13, val=n)
    p.heading("rp_dynamics", LEFT, 690)
    comparisons = [("H", 1), ("I", 3), ("B", 5), ("E", 7), ("F", 9), ("ZA", 27), ("C", 13),
                   ("A", 15), ("G", 19), ("K", 23), ("UPR", 25), ("L", 39), ("D", 33), ("J", 61)]
    for n, (point, key) in enumerate(comparisons):
        p.add(1, "lang", "slex%d" % key, LEFT if n < 7 else RIGHT, 735 + (n % 7) * 60, width=740, val=point)
    p.operator(2225, val="2")


def snazn():
    p = Page("snazn")
    p.band(val="1")
    p.text("dan", "name", LEFT, 175, size=20, bold=1, color=NAVY)
    p.text("dan", "st1", LEFT, 210, color=GREY)
    p.heading("rp_points_now", LEFT, 245, size=15)
    p.chart("gr_izm1", LEFT, 280)
    p.heading("rp_points_before", RIGHT, 245, size=15)
    p.chart("gr_izm2", RIGHT, 280)
    p.text("dan", "st2", LEFT, 410, width=WIDTH)
    p.heading("rp_products", LEFT, 470)
    p.block(3, LEFT, 510, width=WIDTH, size=13)
    p.text("dan", "st3", LEFT, 530, width=WIDTH)
    p.add(2, "tab1", "", LEFT, 590)
    p.add(5, "blok", "", 1300, 590)
    p.text("dan", "st4", LEFT, 700, width=1150, color=GREY)
    p.label("rp_sign", LEFT, 770)
    p.operator(810, val="1")


def recom2():
    p = Page("recom2")
    p.band()
    for n in range(1, 15):
        y = 180 + (n - 1) * 145
        p.text("recom", "c%d" % n, LEFT, y, size=15, bold=1, color=NAVY)
        p.text("recom", "a%d" % n, LEFT, y + 28, width=WIDTH)
        p.text("recom", "b%d" % n, LEFT, y + 72, width=WIDTH, size=13, color=GREY)
    p.label("rp_recom2_note", LEFT, 2232, width=WIDTH, size=13, color=GREY)


def build():
    PAGES.clear()
    for make in (lex1, lex2, lambda: spine("pozv1", 1, 19, "rp_spine", 100),
                 lambda: spine("pozv2", 20, 26, "rp_spine2", 150), rec1, rec2, nazn1, life4, centr, delt,
                 slex, snazn, recom2):
        make()
    return PAGES


def known_keys():
    """Keys per section of the proposal file and of the shipped lang.ini, read leniently."""
    here = os.path.dirname(os.path.abspath(__file__))
    keys = {}
    for path in (os.path.join(here, "lang_layouts.ini"), os.path.join(here, "..", "..", "base", "lang.ini")):
        if not os.path.exists(path):
            continue
        section = None
        with open(path, encoding="utf-8-sig", errors="replace") as f:
            for line in f:
                line = line.strip()
                if line.startswith("[") and line.endswith("]"):
                    section = keys.setdefault(line[1:-1].strip().lower(), set())
                elif section is not None and "=" in line and not line.startswith(";"):
                    section.add(line.split("=", 1)[0].strip().lower())
    return keys


def check_keys(pages):
    keys = known_keys()
    for lang in ("ru", "en"):
        have = keys.get(lang, set()) | {k.lower() for k in PROGRAM_KEYS}
        for rows in pages.values():
            for row in rows:
                if row["kat"] == "lang" and row["nval"].lower() not in have:
                    raise SystemExit("layout %s names the missing %s text %s" % (row["nam"], lang, row["nval"]))


COLUMNS = ["nam", "grup2", "grup1", "kat", "nval", "val", "ex", "ey", "with", "c", "esize", "ebold", "ecolor", "sfont"]


def write(script):
    pages = build()
    check_keys(pages)
    script.comment("Page layouts: every text, chart, list and picture of the thirteen pages")
    for name, rows in pages.items():
        script.insert("conf_list", COLUMNS, [[row[c] for c in COLUMNS] for row in rows])
