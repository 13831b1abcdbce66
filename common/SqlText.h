#pragma once

#include <QString>

// The one place where values and names become parts of a statement. Every connection runs
// without backslash escapes (db::Connection::connect sets the session modes), so doubling the
// quotes is the whole literal rule; names and id lists are checked, never quoted.
namespace sql {

// A text as an SQL string literal: between single quotes, every inner quote doubled.
QString text(const QString& value);
// Plain decimal texts with "." whatever the locale.
QString number(qint64 value);
QString number(double value);

// Whether a name may stand in a statement as a table or column name as it is: a letter or an
// underscore, then letters, digits and underscores, 64 characters at most.
bool isIdentifier(const QString& name);
// A list of ids for "in (...)": digits, commas and spaces only; throws db::Error otherwise.
QString idList(const QString& list);
// The table of one interface language, prefix + code ("sp_grup_" + "ru"). The operator may
// type the code at the login, so only one to eight ASCII letters pass; throws db::Error otherwise.
QString languageTable(const QString& prefix, const QString& lang);

} // namespace sql
