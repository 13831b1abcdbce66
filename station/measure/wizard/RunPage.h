#pragma once

#include "station/measure/run/DiagnosisRun.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QHBoxLayout;
class QPlainTextEdit;
class QPushButton;

// The page "Передача данных": the company choice, the additional recommendations page (two more
// choices shown disabled), the summary and progress lines, the wait panel, "Выполнить" and
// "Следующий пациент". The run itself is not part of the page: "Выполнить" calls runRequested.
class RunPage : public QWidget, public RunProgress {
    Q_OBJECT

public:
    explicit RunPage(QWidget* parent = nullptr);

    // The companies to choose from, in their order; none is chosen.
    void setCompanies(const Companies& companies);
    std::optional<Company> chosenCompany() const;
    bool recommendationsPage() const;

    // The summary of the test above the progress lines.
    void setSummary(const QStringList& lines);
    QStringList memoLines() const;
    // The picture links shown in a row above the buttons.
    void addPictureLink(QWidget* link);

    // RunProgress: each line is painted as it is added.
    void addLine(const QString& line) override;
    void setWaiting(bool waiting) override;

    std::function<void()> runRequested;
    std::function<void()> nextPatient;

public slots:
    void runTest();
    void goToNextPatient();
    void companyChosen();

protected:
    // The page opens on the company choice, or on "Выполнить" once a company is chosen: never on
    // "Следующий пациент", which leaves the test.
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_companies;
    Companies m_companyList;
    QCheckBox* m_recommendations;
    QPlainTextEdit* m_memo;
    QFrame* m_wait;
    QPushButton* m_run;
    QPushButton* m_next;
    QHBoxLayout* m_links;
};
