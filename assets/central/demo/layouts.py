"""Page layouts (conf_list) of the thirteen result pages.

Coordinates are pixels on the page templates of img/shablon.imz: A4 portrait, 1240 x 1754, a
header band down to y = 110 that carries the page title, table heads at y = 120 on the list
pages, the footer from y = 1694. Pages that list diagnoses or products grow downward as the
lists need; items after a list are placed relative to its end by the page itself."""

import os

LEFT = 60
WIDTH = 1120          # body text width between the margins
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

    def add(self, grup1, kat, nval, x, y, width=0, align=0, size=12, bold=0, color=DARK, font=FONT, val=""):
        self.rows.append(dict(nam=self.name, grup2=len(self.rows) + 1, grup1=grup1, kat=kat, nval=nval,
                              val=val, ex=x, ey=y, **{"with": width}, c=align, esize=size, ebold=bold,
                              ecolor=color, sfont=font))

    def text(self, kat, nval, x, y, **style):
        self.add(0, kat, nval, x, y, **style)

    def label(self, key, x, y, **style):
        self.add(0, "lang", key, x, y, **style)

    def heading(self, key, x, y, size=14):
        self.label(key, x, y, size=size, bold=1, color=NAVY)

    def chart(self, kat, x, y):
        self.add(2, kat, "", x, y)

    def block(self, grup1, x, y, nval="", **style):
        self.add(grup1, "blok", nval, x, y, **style)

    def band(self, val="", aligned=True):
        """Patient and date of testing at the right of the header band."""
        if aligned:
            self.text("osn", "fio", 560, 56, width=620, align=2, size=13, bold=1, color=WHITE, val=val)
            self.text("osn", "dat", 560, 82, width=620, align=2, size=11, color=WHITE, val=val)
        else:
            self.text("osn", "fio", 760, 56, size=13, bold=1, color=WHITE, val=val)
            self.text("osn", "dat", 760, 82, size=11, color=WHITE, val=val)

    def operator(self, y, val=""):
        self.label("rp_operator", LEFT, y, size=11, color=GREY, val=val)
        self.text("osn", "fiop", LEFT + 110, y, size=11, val=val)
        self.label("rp_phone", 600, y, size=11, color=GREY, val=val)
        self.text("osn", "tel1", 680, y, size=11, val=val)
        self.label("rp_email", 900, y, size=11, color=GREY, val=val)
        self.text("osn", "email", 965, y, size=11, val=val)

    def company(self, y=165):
        """Company name, slogan and introduction from the company text row."""
        self.text("dan", "name", LEFT, y, size=16, bold=1, color=NAVY)
        self.text("dan", "st1", LEFT, y + 30, size=11, color=GREY)
        self.text("dan", "st2", LEFT, y + 58, width=WIDTH, size=11)


def lex1():
    p = Page("lex1")
    p.band(aligned=False)
    p.label("rp_born", LEFT, 165, size=11, color=GREY)
    p.text("osn", "dat_r", LEFT + 150, 165, size=11, bold=1)
    p.label("rp_age", 420, 165, size=11, color=GREY)
    p.text("osn", "old", 540, 165, size=11, bold=1)
    p.label("rp_complaints", LEFT, 190, size=11, color=GREY)
    p.text("osn", "galob", LEFT + 150, 190, size=11)
    p.heading("rp_points", LEFT, 228)
    p.chart("gr_izm", LEFT, 258)
    p.label("rp_mean", LEFT, 462, size=11, color=GREY)
    p.text("osn", "sred", LEFT + 170, 462, size=11, bold=1)
    p.text("ra", "konst", LEFT, 486, size=11)
    p.text("an_proc", "st2", LEFT, 510, size=11)
    p.text("ra", "st_zashl", 640, 462, size=11, bold=1)
    p.text("Ob_disb", "st1", 640, 486, size=11)
    p.heading("rp_vitamins", LEFT, 548)
    p.chart("gr_vit", LEFT, 578)
    p.heading("rp_risk", LEFT, 752, size=12)
    p.heading("rp_onko", 300, 752, size=12)
    p.heading("rp_wc", 540, 752, size=12)
    p.heading("rp_chol", 900, 752, size=12)
    p.chart("gr_pz", LEFT, 778)
    p.chart("gr_onko", 300, 782)
    p.chart("gr_wc", 540, 786)
    p.chart("gr_holest", 900, 786)
    p.text("ra", "pzn", LEFT + 120, 975, size=14, bold=1, color=NAVY)
    p.text("Holest", "st1", 900, 968, size=11, bold=1)
    p.text("Holest", "st2", 900, 990, size=11, color=GREY)
    p.heading("rp_functions", LEFT, 1022)
    for n in range(1, 16):
        p.text("func_org", "st%d" % n, LEFT, 1032 + 21 * n, size=11)
    p.heading("rp_indicators", LEFT, 1375)
    p.text("ra", "emoc", LEFT, 1405, size=11)
    p.text("Alerg", "st1", LEFT, 1428, size=11)
    p.label("rp_micro", LEFT, 1451, size=11)
    p.text("mikro_org", "st1", LEFT + 330, 1451, size=11, bold=1)
    p.label("rp_virus", LEFT, 1474, size=11)
    p.text("Virus", "st1", LEFT + 330, 1474, size=11, bold=1)
    p.label("rp_bio", LEFT, 1497, size=11)
    p.text("osn", "biol_vozr", LEFT + 330, 1497, size=11, bold=1)
    p.heading("rp_recovery", 640, 1375)
    for n in range(1, 11):
        p.text("r_vost", "v%d" % n, 640, 1384 + 21 * n, size=11)
    p.label("rp_next", LEFT, 1560, size=11, color=GREY)
    p.text("osn", "dat2", LEFT + 420, 1560, size=11, bold=1)
    p.operator(1645)


def lex2():
    p = Page("lex2")
    p.band(aligned=False)
    p.heading("rp_groups", LEFT, 165)
    p.chart("gr_bol", LEFT, 195)
    p.add(11, "osn", "old", 950, 200, size=12, bold=1, color=NAVY)
    p.text("osn", "biol_vozr", 950, 228, size=16, bold=1)
    p.text("ra", "konst", 950, 270, size=11)
    p.text("ra", "st_zashl", 950, 295, size=11)
    p.heading("rp_emotions", LEFT, 378, size=12)
    p.chart("gr_emoc", LEFT, 405)
    p.heading("rp_stress", 460, 378, size=12)
    p.chart("gr_stres", 460, 405)
    p.text("ra", "emoc", LEFT, 580, size=11)
    p.text("an_proc", "st2", 460, 580, size=11)
    p.label("rp_col_weight", LEFT, 625, size=12, bold=1, color=NAVY)
    p.label("rp_col_diag", LEFT + 90, 625, size=12, bold=1, color=NAVY)
    p.add(2, "rasch", "", LEFT, 655, size=11, color=DARK)
    p.label("rp_table_note", LEFT, 675, size=11, color=GREY)
    p.operator(703)
    p.add(2, "tab1", "", LEFT, 735)


def spine(name, first, last, key, step):
    p = Page(name)
    p.band()
    p.heading(key, LEFT, 165)
    p.label("rp_col_segment", LEFT, 200, size=12, bold=1, color=NAVY)
    p.label("rp_col_state", 230, 200, size=12, bold=1, color=NAVY)
    p.label("rp_col_organs", 700, 200, size=12, bold=1, color=NAVY)
    for n in range(first, last + 1):
        y = 235 + (n - first) * step
        p.label("sp%d" % n, LEFT, y, size=12, bold=1)
        p.text("pozvon", "st%d" % n, 230, y, width=450, size=12)
        p.label("so%d" % n, 700, y, width=480, size=11, color=GREY)
    p.label("rp_spine_note", LEFT, 1540, width=WIDTH, size=11, color=GREY)
    p.label("rp_spine_advice", LEFT, 1570, width=WIDTH, size=11)
    p.operator(1640)


def rec1():
    p = Page("rec1")
    p.band()
    p.block(3, LEFT, 160, width=500, size=11)
    p.label("rp_rec1_note", LEFT, 180, width=WIDTH, size=11, color=GREY)
    p.operator(215)


def rec2():
    p = Page("rec2")
    p.band()
    p.label("rp_col_vitamin", LEFT, 156, size=12, bold=1, color=NAVY)
    p.block(3, LEFT, 182, nval="vit", size=11)
    p.label("rp_col_mineral", LEFT, 192, size=12, bold=1, color=NAVY)
    p.block(3, LEFT, 218, nval="min", size=11)
    p.label("rp_rec2_note", LEFT, 240, width=WIDTH, size=11, color=GREY)
    p.operator(275)


def closing(p, y, stamp=True):
    """Usage, stamp, contacts and the operator's signature below a product list."""
    p.text("dan", "st3", LEFT, y, width=WIDTH, size=11)
    if stamp:
        p.add(5, "blok", "", 960, y + 50)
    p.text("dan", "st4", LEFT, y + 70, width=860, size=11, color=GREY)
    p.label("rp_sign", LEFT, y + 130, size=11)
    p.operator(y + 165)


def nazn1():
    p = Page("nazn1")
    p.band()
    p.block(3, LEFT, 160, width=780, size=11)
    p.block(4, LEFT, 160, width=780, size=11)
    p.company(180)
    closing(p, 300)


def life4():
    p = Page("life4")
    p.band()
    p.company()
    p.heading("rp_products", LEFT, 290)
    p.block(3, LEFT, 325, width=WIDTH, size=12)
    closing(p, 345)


def centr():
    p = Page("centr")
    p.band()
    p.company()
    p.heading("rp_birthday", LEFT, 290)
    p.add(4, "blok", "", LEFT, 325, width=WIDTH, size=12, color=DARK)
    p.heading("rp_choice", LEFT, 350)
    p.block(3, LEFT, 385, width=WIDTH, size=12)
    closing(p, 405, stamp=False)


def delt():
    Page("delt").block(3, LEFT, 170, width=WIDTH, size=12, color=DARK)


def slex():
    p = Page("slex")
    p.band(val="2")
    for top, key, n in ((165, "rp_before", "1"), (472, "rp_now", "2")):
        p.heading(key, LEFT, top)
        p.text("osn", "dat", LEFT + 330, top + 2, size=12, bold=1, val=n)
        p.chart("gr_vit" + n, LEFT, top + 30)
        p.chart("gr_pz" + n, LEFT, top + 140)
        p.chart("gr_holest" + n, 230, top + 140)
        p.chart("gr_onko" + n, 410, top + 150)
        p.chart("gr_stres" + n, 620, top + 140)
        p.text("Holest", "st1", 230, top + 262, size=11, val=n)
        p.text("ra", "pzn", 940, top + 140, size=14, bold=1, color=NAVY, val=n)
        p.text("osn", "biol_vozr", 940, top + 170, size=12, bold=1, val=n)
        p.text("ra", "st_zashl", 940, top + 196, size=11, val=n)
        p.text("ra", "emoc", 940, top + 222, width=280, size=11, val=n)
    p.heading("rp_dynamics", LEFT, 790)
    comparisons = [("H", 1), ("I", 3), ("B", 5), ("E", 7), ("F", 9), ("ZA", 27), ("C", 13),
                   ("A", 15), ("G", 19), ("K", 23), ("UPR", 25), ("L", 39), ("D", 33), ("J", 61)]
    for n, (point, key) in enumerate(comparisons):
        x = LEFT if n < 7 else 640
        y = 830 + (n % 7) * 46
        p.add(1, "lang", "slex%d" % key, x, y, width=560, size=12, val=point)
    p.operator(1640, val="2")


def snazn():
    p = Page("snazn")
    p.band(val="1")
    p.text("dan", "name", LEFT, 165, size=16, bold=1, color=NAVY)
    p.text("dan", "st1", LEFT, 195, size=11, color=GREY)
    p.heading("rp_points_now", LEFT, 228, size=12)
    p.chart("gr_izm1", LEFT, 255)
    p.heading("rp_points_before", 640, 228, size=12)
    p.chart("gr_izm2", 640, 255)
    p.text("dan", "st2", LEFT, 372, width=WIDTH, size=11)
    p.heading("rp_products", LEFT, 420)
    p.block(3, LEFT, 455, width=WIDTH, size=12)
    p.text("dan", "st3", LEFT, 475, width=WIDTH, size=11)
    p.add(2, "tab1", "", LEFT, 530)
    p.add(5, "blok", "", 960, 530)
    p.text("dan", "st4", LEFT, 640, width=860, size=11, color=GREY)
    p.label("rp_sign", LEFT, 700, size=11)
    p.operator(735, val="1")


def recom2():
    p = Page("recom2")
    p.band()
    for n in range(1, 15):
        y = 160 + (n - 1) * 105
        p.text("recom", "c%d" % n, LEFT, y, size=12, bold=1, color=NAVY)
        p.text("recom", "a%d" % n, LEFT, y + 22, width=WIDTH, size=11)
        p.text("recom", "b%d" % n, LEFT, y + 58, width=WIDTH, size=11, color=GREY)
    p.label("rp_recom2_note", LEFT, 1640, width=WIDTH, size=11, color=GREY)


def build():
    PAGES.clear()
    for make in (lex1, lex2, lambda: spine("pozv1", 1, 19, "rp_spine", 68),
                 lambda: spine("pozv2", 20, 26, "rp_spine2", 120), rec1, rec2, nazn1, life4, centr, delt,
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
