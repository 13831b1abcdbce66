/*
 * Tests how the serial port finder picks a probe's device from a folder of named links, and how
 * the USB configuration dialog falls back to a manual list of ports. ById makes one device file
 * per name in a temporary folder and links the name to it through SerialById, so each test builds
 * its own by-id folder. The first two tests call serial_port_finder::find directly. The dialog
 * test runs ConfigUsbDialog's progress to its end, then five searches, then a pick from the list,
 * then a later search that finds a probe.
 */
#include "PtyPair.h"
#include "RecordingDialogs.h"
#include "TestApplication.h"
#include "TestFolder.h"
#include "station/data/DataModule.h"
#include "station/measure/probe/SerialPortFinder.h"
#include "station/measure/probe/ui/ConfigUsbDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Named links to device files of their own.
class ById {
public:
    // Creates an empty file named tty plus a running count and links the given name to it. The
    // count is raised before use, so the first call gives tty1 and the second tty2, and every link
    // has a target of its own.
    QString add(const QString& name)
    {
        const QString device = m_devices.filePath("tty" + QString::number(++m_count));
        QFile file(device);
        file.open(QIODevice::WriteOnly);
        m_links.link(name, device);
        return device;
    }

private:
    SerialById m_links;
    QTemporaryDir m_devices;
    int m_count = 0;
};

// The fourth name added is expected, not the third: '-' sorts below '_', so "Controller-" comes
// before "Controller_D". Because 'R' sorts below 'r', PROLIFIC_Upper is looked at before both and
// does not match, which gives three names looked at.
TEST(PortDetection, FirstProlificDeviceInNameOrderCaseSensitively)
{
    ById byId;
    byId.add("usb-FTDI_FT232R-if00-port0");
    byId.add("usb-PROLIFIC_Upper-if00-port0");
    const QString second = byId.add("usb-Prolific_Technology_Inc._USB-Serial_Controller_D-if00-port0");
    const QString first = byId.add("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
    QStringList looked;
    EXPECT_EQ(serial_port_finder::find(&looked), first);
    EXPECT_EQ(looked.size(), 3); // FTDI, PROLIFIC (no match), then the first match
    EXPECT_NE(first, second);
}

// Only the upper-case name exists, so nothing matches. Pointing the by-id variable at a folder
// that is not there gives an empty name as well.
TEST(PortDetection, NothingMatchingGivesAnEmptyName)
{
    ById byId;
    byId.add("usb-PROLIFIC_Upper-if00-port0");
    EXPECT_TRUE(serial_port_finder::find().isEmpty());
    qputenv("ZENTOR_SERIAL_BY_ID", "/nonexistent/folder");
    EXPECT_TRUE(serial_port_finder::find().isEmpty());
}

TEST(PortDetection, ManualListAppearsWithTheFifthFailedSearch)
{
    TestApplication app;
    UdevRulesFolder rules;
    ById byId;
    const QString other = byId.add("usb-FTDI_FT232R-if00-port0");
    TestFolder folder;
    RecordingDialogs dialogs;
    DataModule data(folder.path(), dialogs);
    QString port = "COM1";
    ConfigUsbDialog dialog(data, port);
    dialog.startDriverInstall();
    // 99 progress ticks take the install to its end, and the timer is expected to stop there.
    for (int tick = 0; tick < 99; ++tick)
        dialog.advanceProgress();
    EXPECT_FALSE(dialog.timer().isActive());
    auto* search = dialog.findChild<QPushButton*>("Button1");
    auto* list = dialog.findChild<QComboBox*>("ComboBox1");
    // Searches one to four find no probe: the search button stays and the list stays hidden. The
    // fifth search swaps them.
    for (int attempt = 1; attempt <= 4; ++attempt) {
        dialog.findPort();
        EXPECT_FALSE(search->isHidden()) << attempt;
        EXPECT_TRUE(list->isHidden()) << attempt;
    }
    dialog.findPort();
    EXPECT_TRUE(search->isHidden());
    EXPECT_FALSE(list->isHidden());
    ASSERT_EQ(list->count(), 1);
    // The list holds only the FTDI device. Choosing it writes that device's path into port, which
    // the dialog holds by reference.
    dialog.choosePort(0);
    EXPECT_EQ(port, other);

    // A probe plugged in later is found and ends the dialog.
    const QString probe = byId.add("usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0");
    // Starting the install again sets the failed-search count back to zero, so one search is
    // enough to find the new probe.
    dialog.startDriverInstall();
    EXPECT_EQ(dialog.attempts(), 0);
    dialog.findPort();
    EXPECT_EQ(port, probe);
}

} // namespace
