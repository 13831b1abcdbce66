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
