-- The account that stations use on the central server, and the least it may do there.
--
-- Every station holds this account in its server list, where the cipher hides the password from
-- a casual look and nothing more: anyone with a station folder can recover it. So the account
-- may read the shared tables a station reads, and reaches operators and messages only through
-- the routines of assets/central/routines.sql, which act on the calling operator's own rows: it
-- has no right on `posred` or `message` themselves. Nothing else in this database, nothing in
-- any other, no tables made or dropped, no files, no grants. The routines must exist before
-- these grants are applied.
--
-- Applied by scripts/central and the test fixtures with {{database}}, {{account}} (as
-- 'user'@'host') and {{password}} put in place. A language added to the central server brings
-- its own text tables (name_xx, recom1_xx ...): grant SELECT on them in the same way.

CREATE USER {{account}} IDENTIFIED BY {{password}}
  WITH MAX_CONNECTIONS_PER_HOUR 20000 MAX_USER_CONNECTIONS 300;

-- Operators and messages: the login, reconnects and the pages read the operator's own row,
-- closing clears its online mark, the profile page stores it; the messages window reads,
-- deletes the shown messages and replies. The updater counts the active operators.
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_login TO {{account}};
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_operator TO {{account}};
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_logout TO {{account}};
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_store_profile TO {{account}};
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_messages TO {{account}};
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_delete_message TO {{account}};
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_reply TO {{account}};
GRANT EXECUTE ON PROCEDURE `{{database}}`.station_active_operators TO {{account}};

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
