-- The account that stations use on the central server, and the least it may do there.
--
-- Every station holds this account in its server list, where the cipher hides the password from
-- a casual look and nothing more: anyone with a station folder can recover it. So the account
-- may read the tables a station reads and write only what a station writes: the operator's own
-- row at login, at closing and from the profile page, and the messages. Nothing else in this
-- database, nothing in any other, no tables made or dropped, no files, no grants.
--
-- Applied by scripts/central and the test fixtures with {{database}}, {{account}} (as
-- 'user'@'host') and {{password}} put in place. A language added to the central server brings
-- its own text tables (name_xx, recom1_xx ...): grant SELECT on them in the same way.

CREATE USER {{account}} IDENTIFIED BY {{password}}
  WITH MAX_CONNECTIONS_PER_HOUR 20000 MAX_USER_CONNECTIONS 300;

-- Operators: the login reads the operator's row and marks it online, closing clears the mark,
-- the profile page stores the operator's details.
GRANT SELECT, UPDATE (pr_in, info, fio, dat_r, email, dop_email, `user`, pasword, tel1, tel2, tel3, sait,
                      prim, date_update)
  ON `{{database}}`.posred TO {{account}};

-- Messages: read the operator's messages, delete the ones shown, insert replies.
GRANT SELECT, INSERT, DELETE ON `{{database}}`.message TO {{account}};

-- Languages, companies and the knowledge base, page layouts and texts: read only.
GRANT SELECT ON `{{database}}`.lang TO {{account}};
GRANT SELECT ON `{{database}}`.komp_kat TO {{account}};
GRANT SELECT ON `{{database}}`.s_fs TO {{account}};
GRANT SELECT ON `{{database}}`.base_di1 TO {{account}};
GRANT SELECT ON `{{database}}`.base_di1_name_ru TO {{account}};
GRANT SELECT ON `{{database}}`.base_di1_name_en TO {{account}};
GRANT SELECT ON `{{database}}`.sp_grup_ru TO {{account}};
GRANT SELECT ON `{{database}}`.sp_grup_en TO {{account}};
GRANT SELECT ON `{{database}}`.pozvon TO {{account}};
GRANT SELECT ON `{{database}}`.mineral TO {{account}};
GRANT SELECT ON `{{database}}`.mineral_name_ru TO {{account}};
GRANT SELECT ON `{{database}}`.mineral_name_en TO {{account}};
GRANT SELECT ON `{{database}}`.sp_vitamin TO {{account}};
GRANT SELECT ON `{{database}}`.sp_vitamin_name_ru TO {{account}};
GRANT SELECT ON `{{database}}`.sp_vitamin_name_en TO {{account}};
GRANT SELECT ON `{{database}}`.parazit TO {{account}};
GRANT SELECT ON `{{database}}`.parazit_name_ru TO {{account}};
GRANT SELECT ON `{{database}}`.parazit_name_en TO {{account}};
GRANT SELECT ON `{{database}}`.recom1_ru TO {{account}};
GRANT SELECT ON `{{database}}`.recom1_en TO {{account}};
GRANT SELECT ON `{{database}}`.recom_mer_ru TO {{account}};
GRANT SELECT ON `{{database}}`.recom_mer_en TO {{account}};
GRANT SELECT ON `{{database}}`.conf_list TO {{account}};
GRANT SELECT ON `{{database}}`.komp_str TO {{account}};
GRANT SELECT ON `{{database}}`.komp2_str TO {{account}};
GRANT SELECT ON `{{database}}`.base_di2 TO {{account}};
GRANT SELECT ON `{{database}}`.sp_comp_cr TO {{account}};
GRANT SELECT ON `{{database}}`.sp_comp_dt TO {{account}};
GRANT SELECT ON `{{database}}`.sv_tree TO {{account}};
GRANT SELECT ON `{{database}}`.sp_tree_cr TO {{account}};
