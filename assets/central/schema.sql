-- The central server's tables as the station and the updater use them. Texts are UTF-8.
-- Each section lists the tables of one part of the system.

-- Operators, messages, languages, companies ---------------------------------------------------

CREATE TABLE posred (
  `id` INT NOT NULL AUTO_INCREMENT,
  `user` VARCHAR(100) NOT NULL DEFAULT '',
  `pasword` VARCHAR(100) NOT NULL DEFAULT '',
  `priz_ot` INT NOT NULL DEFAULT 1,
  `activ` INT NOT NULL DEFAULT 1,
  `pr_in` INT NOT NULL DEFAULT 0,
  `info` TEXT NULL,
  `fio` VARCHAR(200) NULL,
  `dat_r` DATE NULL,
  `email` VARCHAR(100) NULL,
  `dop_email` VARCHAR(100) NULL,
  `Tel1` VARCHAR(50) NULL,
  `Tel2` VARCHAR(50) NULL,
  `Tel3` VARCHAR(50) NULL,
  `sait` VARCHAR(200) NULL,
  `prim` TEXT NULL,
  `date_update` DATETIME NULL,
  `id_vid` VARCHAR(255) NOT NULL DEFAULT '0',
  `link_komp` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `user` (`user`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE message (
  `id` INT NOT NULL AUTO_INCREMENT,
  `id_pos` INT NOT NULL DEFAULT 0,
  `dat_mes` DATETIME NULL,
  `messag` TEXT NULL,
  `id_pos_cl` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`),
  KEY `id_pos` (`id_pos`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE lang (
  `id` INT NOT NULL AUTO_INCREMENT,
  `shot_name` VARCHAR(10) NOT NULL DEFAULT '',
  `name` VARCHAR(100) NULL,
  `keyboard` VARCHAR(20) NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE komp_kat (
  `id` INT NOT NULL,
  `name` VARCHAR(60) NOT NULL DEFAULT '',
  `field` VARCHAR(64) NOT NULL DEFAULT '',
  `blok` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Diagnosis knowledge base: organ systems, rules, groups, spine, minerals, vitamins, parasites,
-- recommendations. Tables ending in _ru / _en hold the texts of one language. --------------

CREATE TABLE s_fs (
  `id` INT NOT NULL,
  `mer` VARCHAR(10) NOT NULL DEFAULT '',
  `name_ru` TEXT NULL,
  `name_en` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- One rule per diagnosis: rank clauses over vvod ids, filters, page group codes, and one
-- product column per company (komp_kat.field names the column).
CREATE TABLE base_di1 (
  `id` INT NOT NULL,
  `ngrup` INT NOT NULL DEFAULT 0,
  `max1` VARCHAR(255) NULL,
  `ma1` INT NOT NULL DEFAULT 0,
  `max2` VARCHAR(255) NULL,
  `ma2` INT NOT NULL DEFAULT 0,
  `max3` VARCHAR(255) NULL,
  `ma3` INT NOT NULL DEFAULT 0,
  `max4` VARCHAR(255) NULL,
  `ma4` INT NOT NULL DEFAULT 0,
  `min1` VARCHAR(255) NULL,
  `mi1` INT NOT NULL DEFAULT 0,
  `min2` VARCHAR(255) NULL,
  `mi2` INT NOT NULL DEFAULT 0,
  `min3` VARCHAR(255) NULL,
  `mi3` INT NOT NULL DEFAULT 0,
  `min4` VARCHAR(255) NULL,
  `mi4` INT NOT NULL DEFAULT 0,
  `kol` INT NOT NULL DEFAULT 0,
  `or1` INT NOT NULL DEFAULT 0,
  `or2` INT NOT NULL DEFAULT 0,
  `or3` INT NOT NULL DEFAULT 0,
  `or4` INT NOT NULL DEFAULT 0,
  `old_do` INT NOT NULL DEFAULT 0,
  `old_po` INT NOT NULL DEFAULT 0,
  `sex` INT NOT NULL DEFAULT 0,
  `gr_dn` INT NOT NULL DEFAULT 0,
  `gr_life4` INT NOT NULL DEFAULT 0,
  `onko` INT NOT NULL DEFAULT 0,
  `komp1` TEXT NULL,
  `komp2` TEXT NULL,
  `komp3` TEXT NULL,
  `komp4` TEXT NULL,
  PRIMARY KEY (`id`),
  KEY `ngrup` (`ngrup`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE base_di1_name_ru (
  `id` INT NOT NULL,
  `nam1` TEXT NULL,
  `name_em` TEXT NULL,
  `name_utv` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE base_di1_name_en LIKE base_di1_name_ru;

CREATE TABLE sp_grup_ru (
  `id_grup` INT NOT NULL,
  `name_gr` TEXT NULL,
  `name_gru` TEXT NULL,
  `name_emoc` TEXT NULL,
  `pr1` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`id_grup`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sp_grup_en LIKE sp_grup_ru;

CREATE TABLE pozvon (
  `id` INT NOT NULL,
  `id_d` VARCHAR(2000) NOT NULL DEFAULT '0',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE mineral (
  `id` INT NOT NULL,
  `max` VARCHAR(2000) NULL,
  `min` VARCHAR(2000) NULL,
  `form` DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE mineral_name_ru (
  `id` INT NOT NULL,
  `name_kol` TEXT NULL,
  `pitanie` TEXT NULL,
  `opisanie` TEXT NULL,
  `name_koral` TEXT NULL,
  `name_24` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE mineral_name_en LIKE mineral_name_ru;

CREATE TABLE sp_vitamin (
  `id` INT NOT NULL,
  `sp` VARCHAR(2000) NOT NULL DEFAULT '0',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sp_vitamin_name_ru (
  `id` INT NOT NULL,
  `vitamin` TEXT NULL,
  `pitanie` TEXT NULL,
  `opisanie` TEXT NULL,
  `pr_gr` TEXT NULL,
  `name` TEXT NULL,
  `name_koral` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sp_vitamin_name_en LIKE sp_vitamin_name_ru;

CREATE TABLE parazit (
  `id` INT NOT NULL,
  `in_d` VARCHAR(2000) NOT NULL DEFAULT '0',
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE parazit_name_ru (
  `id` INT NOT NULL,
  `name` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE parazit_name_en LIKE parazit_name_ru;

CREATE TABLE recom1_ru (
  `id_num` INT NOT NULL,
  `name` TEXT NULL,
  PRIMARY KEY (`id_num`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE recom1_en LIKE recom1_ru;

CREATE TABLE recom_mer_ru (
  `id_num` INT NOT NULL,
  `mer` INT NOT NULL,
  `name` TEXT NULL,
  PRIMARY KEY (`id_num`, `mer`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE recom_mer_en LIKE recom_mer_ru;

-- Result pages: page layouts, company texts, product wordings and entry tables of the
-- company pages, birthday trees. ----------------------------------------------------------

-- One row per item drawn on a page; nam names the page's layout.
CREATE TABLE conf_list (
  `id` INT NOT NULL AUTO_INCREMENT,
  `nam` VARCHAR(20) NOT NULL DEFAULT '',
  `grup1` INT NOT NULL DEFAULT 0,
  `grup2` INT NOT NULL DEFAULT 0,
  `kat` VARCHAR(30) NOT NULL DEFAULT '',
  `nval` VARCHAR(60) NOT NULL DEFAULT '',
  `val` VARCHAR(20) NOT NULL DEFAULT '',
  `ex` INT NOT NULL DEFAULT 0,
  `ey` INT NOT NULL DEFAULT 0,
  `with` INT NOT NULL DEFAULT 0,
  `c` INT NOT NULL DEFAULT 0,
  `esize` INT NOT NULL DEFAULT 10,
  `ebold` INT NOT NULL DEFAULT 0,
  `ecolor` INT NOT NULL DEFAULT 0,
  `sfont` VARCHAR(40) NOT NULL DEFAULT 'Arial',
  PRIMARY KEY (`id`),
  KEY `nam` (`nam`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Company texts of the product pages, one row per company and language; "dan" items name
-- the column.
CREATE TABLE komp_str (
  `id` INT NOT NULL AUTO_INCREMENT,
  `id_komp` INT NOT NULL DEFAULT 0,
  `lang` VARCHAR(10) NOT NULL DEFAULT '',
  `name` TEXT NULL,
  `adres` TEXT NULL,
  `tel` TEXT NULL,
  `email` TEXT NULL,
  `sait` TEXT NULL,
  `st1` TEXT NULL,
  `st2` TEXT NULL,
  `st3` TEXT NULL,
  `st4` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- The same for the repeat-test product page.
CREATE TABLE komp2_str LIKE komp_str;

-- Product wordings of the diagnosis-group product pages, by group.
CREATE TABLE base_di2 (
  `id` INT NOT NULL AUTO_INCREMENT,
  `gr_dn` INT NOT NULL DEFAULT 0,
  `name_m` TEXT NULL,
  `name_w` TEXT NULL,
  `name_22` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Entries of the ranked-selection product pages.
CREATE TABLE sp_comp_cr (
  `id` INT NOT NULL,
  `name` TEXT NULL,
  `st1` TEXT NULL,
  `st2` TEXT NULL,
  `st3` TEXT NULL,
  `st4` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sp_comp_dt (
  `id` INT NOT NULL,
  `name` TEXT NULL,
  `st1` TEXT NULL,
  `st2` TEXT NULL,
  `st3` TEXT NULL,
  PRIMARY KEY (`id`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

-- Birthday entries: the day of the year (MMDD) to its tree.
CREATE TABLE sv_tree (
  `per` VARCHAR(4) NOT NULL,
  `id_tree` INT NOT NULL DEFAULT 0,
  PRIMARY KEY (`per`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

CREATE TABLE sp_tree_cr LIKE sp_comp_cr;
