// mkguidepictures: draws the pictures of the user guide from the station's own windows, so that
// the guide always shows the windows as this build makes them.
//   mkguidepictures PROGRAM_FOLDER OUTPUT_FOLDER
// Works on a copy of the program folder's base/, data/ and img/ (the pristine folder stays as it
// is) and writes <window>_<lang>.png for Russian and English. Exits 1, saying why, when a window
// could not be drawn or the station showed a message on the way.
#include "RecordingDialogs.h"
#include "common/ApplicationSetup.h"
#include "common/IniDocument.h"
#include "common/ZipArchive.h"
#include "station/data/DataModule.h"
#include "station/measure/readings/MeasurementTable.h"
#include "station/measure/wizard/MeasurementPage.h"
#include "station/measure/wizard/RunPage.h"
#include "station/measure/wizard/TestingWizard.h"
#include "station/patients/ui/AddPatientPage.h"
#include "station/report/ReportDocument.h"
#include "station/report/ReportTexts.h"
#include "station/report/ui/ReportViewer.h"
#include "station/shell/LoginDialog.h"
#include "station/shell/MainWindow.h"

#include <QApplication>
#include <QDate>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <stdexcept>

namespace {

// What the pictures show as entered by an operator, in each language.
struct Example {
    QString lang;
    QString patient;
    QString login;
    QString operatorName;
    Companies companies;
};

const Example kExamples[] = {
    {QStringLiteral("ru"),
     QStringLiteral("Орлова Вера Петровна"),
     QStringLiteral("ivanova"),
     QStringLiteral("Иванова Анна"),
     {{1, QStringLiteral("Арника")}, {3, QStringLiteral("Вита")}}},
    {QStringLiteral("en"),
     QStringLiteral("Vera Orlova"),
     QStringLiteral("ivanova"),
     QStringLiteral("Anna Ivanova"),
     {{1, QStringLiteral("Arnica")}, {3, QStringLiteral("Vita")}}},
};

class Failure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    QDir().mkpath(to);
    while (it.hasNext()) {
        it.next();
        const QString target = to + it.filePath().mid(from.size());
        if (it.fileInfo().isDir() ? !QDir().mkpath(target) : !QFile::copy(it.filePath(), target))
            throw Failure("cannot copy " + it.filePath().toStdString());
    }
}

// Layouts settle without running the event loop: a running loop would start the main window's
// session, which needs the central server.
void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest); }

void save(QWidget& window, const QString& output, const QString& name, const QString& lang)
{
    settle();
    const QString file = QDir(output).filePath(QStringLiteral("%1_%2.png").arg(name, lang));
    if (!window.grab().save(file))
        throw Failure("cannot write " + file.toStdString());
}

void drawLogin(DataModule& station, const Example& example, const QString& output)
{
    const QString settings = station.path(QStringLiteral("base/tavrix.ini"));
    ini::writeString(settings, QStringLiteral("Options"), QStringLiteral("lang"), example.lang);
    ini::writeString(settings, QStringLiteral("Options"), QStringLiteral("user"), example.login);
    LoginDialog login(station);
    login.fillFromSettings();
    login.findChild<QLineEdit*>(QStringLiteral("Password"))->setText(QStringLiteral("password"));
    login.show();
    save(login, output, QStringLiteral("login"), example.lang);
}

// Points I to V measured on all five rows, point VI on two: the walk stands at a test half done.
void measureHalf(DataModule& station)
{
    MeasurementTable table(station.local(), QStringLiteral("izmer"));
    for (int row = 0; row < MeasurementTable::kRows; ++row) {
        MeasurementTable::Row values{};
        for (int point = 0; point < 6; ++point)
            if (point < 5 || row < 2)
                values[size_t(point)] = 6 + (row * 7 + point * 5) % 15;
        table.writeRow(row + 1, values);
    }
}

void drawMainWindow(DataModule& station, const Example& example, const QString& output, const QString& lockPath)
{
    station.lang = example.lang;
    station.usb = 0;
    MainWindow window(station, lockPath);
    window.show();

    window.showAddPatient();
    auto* add = window.findChild<AddPatientPage*>();
    add->nameField()->setText(example.patient);
    add->dateField()->setDate(QDate(1968, 4, 23));
    add->findChild<QRadioButton*>(QStringLiteral("RadioButton2"))->setChecked(true);
    save(window, output, QStringLiteral("add_patient"), example.lang);

    auto* wizard = window.findChild<TestingWizard*>();
    measureHalf(station);
    wizard->openMeasurement(QStringLiteral("izmer"));
    window.showPage(QStringLiteral("TabSheet3"));
    MeasurementPage* measurement = wizard->measurementPage();
    measurement->startAtFirstPoint();
    for (int cell = 0; cell < 5 * MeasurementTable::kRows + 2; ++cell)
        measurement->nextCell();
    save(window, output, QStringLiteral("measurement"), example.lang);

    const Session& session = station.session();
    RunPage* run = wizard->runPage();
    run->setCompanies(example.companies);
    run->setSummary({session.u(Message::NameLabel) + QLatin1Char(' ') + example.patient,
                     session.u(Message::BirthLabel) + QStringLiteral(" 23.04.1968"),
                     session.u(Message::SexLabel) + QLatin1Char(' ') + session.u(Message::WomanText),
                     QStringLiteral("   ") + session.u(Message::PrimaryTestSummary)});
    window.showPage(QStringLiteral("TabSheet4"));
    save(window, output, QStringLiteral("run"), example.lang);
}

// The results viewer over the shipped page templates, as a finished primary test lays them out, with
// the example's patient and operator.
void drawResults(DataModule& station, const Example& example, const QString& output)
{
    const QString folder = station.path(QStringLiteral("TD/example"));
    QDir().mkpath(folder);
    for (const char* page : {"lex1", "lex2", "poz1", "poz2", "rec1", "rec2", "nazn1"})
        if (!zip::extractOne(station.path(QStringLiteral("img/shablon.imz")),
                             QStringLiteral("%1.bmp").arg(QLatin1String(page)), folder, nullptr))
            throw Failure("the page templates have no " + std::string(page));
    QFile results(QDir(folder).filePath(QStringLiteral("date.ini")));
    if (!results.open(QIODevice::WriteOnly)
        || results.write(QStringLiteral("[osn]\nfio=%1\nfiop=%2\n").arg(example.patient, example.operatorName).toUtf8())
            <= 0)
        throw Failure("cannot write the example's results file");
    const ReportTexts texts = ReportTexts::load(station.session().folder(), example.lang);
    ReportViewer viewer(ReportDocument::fromFolder(folder, texts), texts, station.dialogs());
    viewer.resize(900, 640);
    viewer.show();
    // The pages are decoded on worker threads; the picture waits for them.
    const QDeadlineTimer deadline(120000);
    while (!viewer.allLoaded() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!viewer.allLoaded())
        throw Failure("the results viewer did not load its pages");
    save(viewer, output, QStringLiteral("results"), example.lang);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    application_setup::prepare();
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        err << "usage: mkguidepictures PROGRAM_FOLDER OUTPUT_FOLDER" << Qt::endl;
        return 2;
    }
    const QString output = QDir(args[2]).absolutePath();
    QTemporaryDir work;
    RecordingDialogs dialogs;
    try {
        QDir().mkpath(output);
        for (const char* part : {"base", "data", "img"})
            copyTree(QDir(args[1]).filePath(QLatin1String(part)), work.filePath(QLatin1String(part)));
        DataModule station(work.path(), dialogs);
        station.openLocal();
        for (const Example& example : kExamples) {
            drawLogin(station, example, output);
            drawMainWindow(station, example, output, work.filePath(QStringLiteral("lock")));
            drawResults(station, example, output);
        }
        station.closeLocal();
    } catch (const std::exception& e) {
        err << "mkguidepictures: " << e.what() << Qt::endl;
        return 1;
    }
    for (const QString& text : dialogs.texts())
        err << "mkguidepictures: the station said: " << text << Qt::endl;
    return dialogs.texts().isEmpty() ? 0 : 1;
}
