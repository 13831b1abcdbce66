#pragma once

#include "station/shell/AboutFacts.h"

#include <QDialog>

class QLabel;

// "About": the program, its release, the central server and the licences, from AboutFacts.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(const AboutFacts& facts, QWidget* parent = nullptr);

    QString versionText() const;
    QString serverText() const;
    QString licenceText() const;

private:
    QLabel* m_version;
    QLabel* m_server;
    QLabel* m_licences;
};
