-- The routines through which a station reaches operators and messages.
--
-- Every station holds the same central account, recoverable from any station folder, so that
-- account has no right on `posred` or `message` at all (assets/central/grants.sql). A station
-- works on its operator's row and messages only through these routines, which run with their
-- definer's rights and take the operator's login and enciphered password with every call: they
-- act on that operator's rows alone. A wrong login or password gets the same answer whether or
-- not the login exists; repeated failures for one login name are refused for a while.
--
-- Tables and their contents stay as they are: the vendor's administration writes `posred` and
-- `message` as before, and passwords keep their cipher.
--
-- Applied with {{database}} put in place, by an account that may create routines there and
-- read and write `posred` and `message` (it becomes their definer): by scripts/central, by the
-- test fixtures, and on a vendor's server with `scripts/central routines`. Running it again
-- replaces the routines and keeps the failure counts; run it after every upgrade.

DELIMITER //

-- Settings: how many failed logins in a row one login name may have, and how long it is then
-- refused, the right password included.
CREATE OR REPLACE FUNCTION `{{database}}`.station_login_failures_allowed() RETURNS INT DETERMINISTIC
  RETURN 5 //

CREATE OR REPLACE FUNCTION `{{database}}`.station_login_pause_seconds() RETURNS INT DETERMINISTIC
  RETURN 300 //

DELIMITER ;

-- Failed logins by login name (compared as `posred`.`user` is: without regard to case).
CREATE TABLE IF NOT EXISTS `{{database}}`.station_login_failures (
  `login` VARCHAR(100) NOT NULL,
  `failures` INT NOT NULL DEFAULT 0,
  `last_failure` DATETIME NOT NULL,
  PRIMARY KEY (`login`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4;

DELIMITER //

-- The operator's id for this login and enciphered password, or NULL (the failure counted).
-- Exactly one active row must match, as at the station's login; the password compares byte for
-- byte. Refuses with an error while the login name is paused.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_authenticate(
  IN p_login VARCHAR(255), IN p_password VARCHAR(255), OUT p_id INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_key VARCHAR(100) DEFAULT LEFT(IFNULL(p_login, ''), 100);
  DECLARE v_failures INT DEFAULT 0;
  DECLARE v_last DATETIME DEFAULT NULL;
  DECLARE v_matches INT DEFAULT 0;
  SET p_id = NULL;
  SELECT IFNULL(MAX(failures), 0), MAX(last_failure) INTO v_failures, v_last
    FROM `{{database}}`.station_login_failures WHERE `login` = v_key;
  IF v_failures >= `{{database}}`.station_login_failures_allowed()
     AND v_last > NOW() - INTERVAL `{{database}}`.station_login_pause_seconds() SECOND THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'Too many failed logins for this login name: wait a few minutes, then try again';
  END IF;
  SELECT COUNT(*), MIN(id) INTO v_matches, p_id FROM `{{database}}`.posred
    WHERE priz_ot = 1 AND `user` = p_login AND pasword = BINARY p_password;
  IF v_matches = 1 THEN
    DELETE FROM `{{database}}`.station_login_failures WHERE `login` = v_key;
  ELSE
    SET p_id = NULL;
    INSERT INTO `{{database}}`.station_login_failures (`login`, failures, last_failure)
      VALUES (v_key, 1, NOW())
      ON DUPLICATE KEY UPDATE failures = failures + 1, last_failure = NOW();
  END IF;
END //

-- As station_authenticate, for routines that act: wrong credentials end them with one error.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_require_operator(
  IN p_login VARCHAR(255), IN p_password VARCHAR(255), OUT p_id INT)
  MODIFIES SQL DATA
BEGIN
  CALL `{{database}}`.station_authenticate(p_login, p_password, p_id);
  IF p_id IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Wrong login name or password';
  END IF;
END //

-- The operator's own row as the station and its pages use it (the window's title, companies
-- and help entry, the profile page, the operator's lines on the pages): one row, or none for
-- wrong credentials.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_operator_row(IN p_id INT)
  READS SQL DATA
BEGIN
  SELECT id, `user`, pasword, fio, dat_r, email, dop_email, Tel1, Tel2, Tel3, sait, prim, id_vid, link_komp
    FROM `{{database}}`.posred WHERE id = p_id;
END //

-- The login: the operator's row, marked online with the installation's description.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_login(
  IN p_login VARCHAR(255), IN p_password VARCHAR(255), IN p_info TEXT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT;
  CALL `{{database}}`.station_authenticate(p_login, p_password, v_id);
  IF v_id IS NOT NULL THEN
    UPDATE `{{database}}`.posred SET pr_in = 1, info = p_info WHERE id = v_id;
  END IF;
  CALL `{{database}}`.station_operator_row(v_id);
END //

-- The operator's row again (every reconnect, the profile page, the pages of a test).
CREATE OR REPLACE PROCEDURE `{{database}}`.station_operator(IN p_login VARCHAR(255), IN p_password VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT;
  CALL `{{database}}`.station_authenticate(p_login, p_password, v_id);
  CALL `{{database}}`.station_operator_row(v_id);
END //

-- Closing: the operator is offline.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_logout(IN p_login VARCHAR(255), IN p_password VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT;
  CALL `{{database}}`.station_require_operator(p_login, p_password, v_id);
  UPDATE `{{database}}`.posred SET pr_in = 0 WHERE id = v_id;
END //

-- The profile page's store: the operator's details, login name and enciphered password included.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_store_profile(
  IN p_login VARCHAR(255), IN p_password VARCHAR(255),
  IN p_fio VARCHAR(200), IN p_dat_r VARCHAR(20), IN p_email VARCHAR(100), IN p_new_login VARCHAR(100),
  IN p_new_password VARCHAR(100), IN p_dop_email VARCHAR(100), IN p_tel1 VARCHAR(50), IN p_tel2 VARCHAR(50),
  IN p_tel3 VARCHAR(50), IN p_sait VARCHAR(200), IN p_prim TEXT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT;
  CALL `{{database}}`.station_require_operator(p_login, p_password, v_id);
  UPDATE `{{database}}`.posred
     SET fio = p_fio, dat_r = p_dat_r, email = p_email, `user` = p_new_login, pasword = p_new_password,
         dop_email = p_dop_email, Tel1 = p_tel1, Tel2 = p_tel2, Tel3 = p_tel3, sait = p_sait, prim = p_prim,
         date_update = NOW()
   WHERE id = v_id;
END //

-- The operator's messages, in the order they arrived.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_messages(IN p_login VARCHAR(255), IN p_password VARCHAR(255))
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT;
  CALL `{{database}}`.station_require_operator(p_login, p_password, v_id);
  SELECT id, id_pos, dat_mes, messag, id_pos_cl FROM `{{database}}`.message WHERE id_pos = v_id ORDER BY id;
END //

-- A message shown to the operator is deleted; another operator's message is left alone.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_delete_message(
  IN p_login VARCHAR(255), IN p_password VARCHAR(255), IN p_message INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT;
  CALL `{{database}}`.station_require_operator(p_login, p_password, v_id);
  DELETE FROM `{{database}}`.message WHERE id = p_message AND id_pos = v_id;
END //

-- The operator's reply, addressed to the consultants (id_pos 0).
CREATE OR REPLACE PROCEDURE `{{database}}`.station_reply(
  IN p_login VARCHAR(255), IN p_password VARCHAR(255), IN p_text TEXT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_id INT;
  CALL `{{database}}`.station_require_operator(p_login, p_password, v_id);
  IF TRIM(COALESCE(p_text, '')) = '' THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'An empty reply is not stored';
  END IF;
  INSERT INTO `{{database}}`.message (id_pos, dat_mes, messag, id_pos_cl) VALUES (0, NOW(), p_text, v_id);
END //

-- The updater's check that a server works: how many operators are active, and nothing of them.
CREATE OR REPLACE PROCEDURE `{{database}}`.station_active_operators()
  READS SQL DATA
BEGIN
  SELECT COUNT(id) AS kol FROM `{{database}}`.posred WHERE activ = 1;
END //

DELIMITER ;
