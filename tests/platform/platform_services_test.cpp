#include "common/file_io.h"
#include "common/program_folder.h"
#include "platform/common_messages.h"
#include "platform/disks.h"
#include "platform/file_dates.h"
#include "platform/folders.h"
#include "platform/launcher.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/screen.h"
#include "platform/settings.h"
#include "platform/single_instance.h"
#include "platform/sound.h"
#include "platform/windows_version.h"
#include "tests/support/fifo_writer.h"
#include "tests/support/test_folder.h"
#include "tests/support/unanswered_modals.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include <link.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kv {
namespace {

// Settings in a file of the test's own.
struct TestSettings
{
    TestSettings() { SetSettingsFile(dir.filePath(QStringLiteral("Kelvara.ini"))); }
    ~TestSettings() { SetSettingsFile(QString()); }
    QTemporaryDir dir;
};

TEST(Settings, DefaultsUntilAValueIsStored)
{
    TestSettings s;
    EXPECT_EQ(TemplatePassword(), QStringLiteral("(*47380629*)"));
    EXPECT_EQ(ListKey().size(), 8);
    EXPECT_EQ(HiddenModeAccessCode().size(), 15);
    EXPECT_EQ(ManualViewerCommand(), QStringLiteral("xdg-open"));
    const QStringList calculators{QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"),
                                  QStringLiteral("galculator"), QStringLiteral("xcalc")};
    EXPECT_TRUE(calculators.contains(CalculatorCommand()));

    EXPECT_TRUE(
        SetSettingValue(QLatin1String(setting::TemplatePassword), QStringLiteral("(*11111111*)")));
    EXPECT_EQ(TemplatePassword(), QStringLiteral("(*11111111*)"));
    EXPECT_TRUE(QFile::exists(SettingsFile()));
    EXPECT_TRUE(RemoveSetting(QLatin1String(setting::TemplatePassword)));
    EXPECT_EQ(TemplatePassword(), QStringLiteral("(*47380629*)"));
    EXPECT_EQ(SettingValue(QStringLiteral("No/Such"), 5).toInt(), 5);
}

TEST(Launcher, StartsProgramsWithArgumentsAndReportsMissingOnes)
{
    SetLaunchRecorder(true);
    struct Case
    {
        const char *command;
        QStringList extra;
        bool started;
        QStringList arguments;
    };
    const Case cases[] = {
        {"sh -c",
         {QStringLiteral("echo; rm -rf x")},
         true,
         {QStringLiteral("-c"),
          QStringLiteral("echo; rm -rf x")}},                    // one argument, no shell parsing
        {"\"sh\" \"-x y\"", {}, true, {QStringLiteral("-x y")}}, // double quotes group
        {"no-such-program-kelvara", {}, false, {}},
        {"", {}, false, {}},
        {"/no/such/path/viewer", {QStringLiteral("a.pdf")}, false, {}},
    };
    for (const Case &c : cases) {
        SetLaunchRecorder(true);
        const LaunchResult r = LaunchProgram(QString::fromLatin1(c.command), c.extra);
        EXPECT_EQ(r.started, c.started) << c.command;
        EXPECT_EQ(r.error.isEmpty(), c.started) << c.command;
        if (c.started) {
            ASSERT_EQ(RecordedLaunches().size(), 1) << c.command;
            EXPECT_TRUE(RecordedLaunches()[0].program.endsWith(QStringLiteral("/sh")));
            EXPECT_EQ(RecordedLaunches()[0].arguments, c.arguments) << c.command;
        } else {
            EXPECT_TRUE(RecordedLaunches().isEmpty()) << c.command;
        }
    }

    TestSettings s;
    EXPECT_TRUE(SetSettingValue(QLatin1String(setting::ManualViewer), QStringLiteral("sh")));
    SetLaunchRecorder(true);
    EXPECT_TRUE(OpenManual(QStringLiteral("/opt/Kelvara/Kelvara.pdf")).started);
    ASSERT_EQ(RecordedLaunches().size(), 1);
    EXPECT_EQ(RecordedLaunches()[0].arguments,
              QStringList{QStringLiteral("/opt/Kelvara/Kelvara.pdf")});
    EXPECT_TRUE(
        SetSettingValue(QLatin1String(setting::Calculator), QStringLiteral("no-such-calculator")));
    EXPECT_FALSE(StartCalculator().started);
    SetLaunchRecorder(false);
}

TEST(SingleInstance, OnlyTheFirstCopyHoldsTheLock)
{
    QTemporaryDir dir;
    {
        SingleInstance first(QStringLiteral("Kelvara"), dir.path());
        EXPECT_TRUE(first.isFirst());
        SingleInstance second(QStringLiteral("Kelvara"), dir.path());
        EXPECT_FALSE(second.isFirst());
        SingleInstance other(QStringLiteral("Vintora"), dir.path());
        EXPECT_TRUE(other.isFirst());
    }
    SingleInstance again(QStringLiteral("Kelvara"), dir.path());
    EXPECT_TRUE(again.isFirst());
}

TEST(WindowsVersion, NameTableAndTheRunningSystem)
{
    struct Case
    {
        int major, minor, platform;
        const char *name;
        int level;
    };
    const Case cases[] = {
        {3, 51, 2, "Windows NT 3.x", -3},
        {3, 10, 1, "Windows 3.x", -3},
        {4, 0, 2, "Windows NT 4.0", 0},
        {4, 0, 1, "Windows 95", 0},
        {4, 10, 1, "Windows 98", 0},
        {5, 0, 2, "Windows 2000", -1},
        {5, 1, 2, "Windows XP", -1},
        {5, 2, 2, "", -1},
        {6, 1, 2, "Unknown Windows Version", -2},
        {10, 0, 2, "Unknown Windows Version", -3},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(WindowsVersionNameFor(c.major, c.minor, c.platform), QString::fromLatin1(c.name))
            << c.major << "." << c.minor;
        EXPECT_EQ(OsVersionLevelFor(c.major), c.level) << c.major;
    }
    ResetPlatform();
    Platform().OsVersionLevel = 0;
    Platform().OsIsVersion4 = -1;
    QString major, minor;
    GetWindowsVersion(major, minor);
    EXPECT_FALSE(major.isEmpty());
    EXPECT_FALSE(minor.isEmpty());
    EXPECT_EQ(Platform().OsVersionLevel, -3);
    EXPECT_EQ(Platform().OsIsVersion4, 0);
    EXPECT_FALSE(WindowsVersionName().isEmpty());
}

TEST(Disks, SizesOfTheFileSystemOrMinusOne)
{
    QTemporaryDir dir;
    const int64_t total = DiskTotalBytes(dir.path());
    const int64_t free = DiskFreeBytes(dir.path());
    EXPECT_GT(total, 0);
    EXPECT_GE(free, 0);
    EXPECT_LE(free, total);
    EXPECT_EQ(DiskTotalBytes(QStringLiteral("/no/such/drive")), -1);
    EXPECT_EQ(DiskFreeBytes(QStringLiteral("/no/such/drive")), -1);
}

TEST(Folders, BrowseReturnsTheChoiceOrEmptyAndMakeFolderPathCreatesAll)
{
    test::TestProgramFolder home;
    const QString target = home.file(QStringLiteral("KVFiles"));
    QDir().mkpath(target);
    SetModalHandler([&target](QDialog &d) {
        auto *f = qobject_cast<QFileDialog *>(&d);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Φάκελος μελετών"));
        f->setDirectory(target);
        f->selectFile(target);
        d.accept(); // QFileDialog::accept checks the choice
    });
    EXPECT_EQ(QDir(BrowseForFolder(nullptr, QStringLiteral("Φάκελος μελετών"))).canonicalPath(),
              QDir(target).canonicalPath());
    SetModalHandler([](QDialog &d) { d.reject(); });
    EXPECT_EQ(BrowseForFolder(nullptr, QStringLiteral("Φάκελος μελετών")), QString());
    SetModalHandler({});

    int16_t ok = 0;
    MakeFolderPath(home.file(QStringLiteral("a/b/ASCII/")), ok);
    EXPECT_EQ(ok, -1);
    EXPECT_TRUE(QDir(home.file(QStringLiteral("a/b/ASCII"))).exists());

    home.writeFile(QStringLiteral("plain"), "x");
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Η Δημιουργία του Path, δεν κατέστη δυνατή"));
    MakeFolderPath(home.file(QStringLiteral("plain/sub/")), ok); // a file stands in the way
    EXPECT_EQ(ok, 0);
    boxes.verifyDone();
}

TEST(FileDates, TextsOfOneFileGiveAnotherTheSameTime)
{
    test::TestProgramFolder home;
    home.writeFile(QStringLiteral("a.kvt"), "a");
    home.writeFile(QStringLiteral("b.kvt"), "b");
    QString date, time;
    GetFileDateTimeText(home.file(QStringLiteral("a.kvt")), date, time);
    EXPECT_EQ(time.size(), 8);
    EXPECT_TRUE(SetFileDateTime(home.file(QStringLiteral("b.kvt")), QStringLiteral("05-Μαρ-2024"),
                                QStringLiteral("14:05:07")));
    GetFileDateTimeText(home.file(QStringLiteral("b.kvt")), date, time);
    EXPECT_EQ(date, QStringLiteral("05-Μαρ-2024"));
    EXPECT_EQ(time, QStringLiteral("14:05:07"));

    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("Error"));
    boxes.expect(QStringLiteral("... Error setting last modification time ..."));
    GetFileDateTimeText(home.file(QStringLiteral("missing")), date, time);
    EXPECT_EQ(date, QString());
    EXPECT_EQ(time, QString());
    EXPECT_EQ(SetFileDateTime(home.file(QStringLiteral("missing")), QStringLiteral("05-Μαρ-2024"),
                              QStringLiteral("14:05:07"))
                  .cause,
              IoCause::Absent);
    boxes.verifyDone();
    EXPECT_EQ(boxes.shown()[1].title, home.file(QStringLiteral("missing")));
    EXPECT_EQ(boxes.shown()[1].style, vbCritical);
}

TEST(Messages, ExcelNotInstalledOnlyForKindOne)
{
    test::ScriptedMsgBox boxes;
    boxes.expect(QStringLiteral("< Microsoft Excel >, ΔΕΝ είναι εγκατεστημένο"));
    int16_t kind = 1;
    ExcelNotInstalledMessage(kind);
    kind = 2;
    ExcelNotInstalledMessage(kind); // no box
    boxes.verifyDone();
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_EQ(boxes.first().style, vbInformation);
    EXPECT_EQ(boxes.first().title, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
    EXPECT_TRUE(boxes.first().prompt.contains(u'\r' + QString(82, u' ') + u'\r'));
}

TEST(Sound, SilentWithoutTheFile)
{
    test::TestProgramFolder home; // no echo.wav
    EXPECT_FALSE(OpenAlertSound());
    const int before = AlertSoundPlayCount();
    PlayAlertSound();
    EXPECT_EQ(AlertSoundPlayCount(), before + 1);
}

// A sound file that is no plain file (a FIFO, a folder, a link to a device)
// or larger than any click sound (its header valid, the rest a hole) is not
// opened, and no player is made for it: the player would read it whole, or
// wait on it.
TEST(Sound, ASoundFileThatIsNoClickIsNotOpened)
{
    test::TestProgramFolder home;
    const QString path = home.file(QStringLiteral("echo.wav"));
    const QByteArray native = QFile::encodeName(path);
    int made = 0;
    SetSoundPlayerMaker([&](const QString &) -> SoundModulePlayer * {
        ++made;
        return nullptr;
    });
    for (const char *what : {"too large", "a pipe", "a folder", "a link to a device"}) {
        SCOPED_TRACE(what);
        home.seed({QStringLiteral("echo.wav")});
        ASSERT_TRUE(OpenAlertSound()) << "a click as shipped is opened";
        CloseAlertSound();
        const std::string w = what;
        if (w == "too large") {
            ASSERT_EQ(::truncate(native.constData(), qint64(2) << 30), 0);
        } else {
            ASSERT_TRUE(QFile::remove(path));
            if (w == "a pipe")
                ASSERT_TRUE(test::MakeFifo(path));
            else if (w == "a folder")
                ASSERT_TRUE(QDir().mkdir(path));
            else
                ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path));
        }
        const qint64 before = FileWorkDone().bytesRead;
        EXPECT_FALSE(OpenAlertSound());
        PrepareAlertSound();
        EXPECT_LT(FileWorkDone().bytesRead - before, 4096);
        EXPECT_EQ(made, 0);
        CloseAlertSound();
        if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink())
            QDir().rmdir(path);
        else
            QFile::remove(path);
    }
    SetSoundPlayerMaker({});
}

// Whether a library whose file name holds `part` is mapped into this process.
bool LibraryMapped(const char *part)
{
    struct Seek
    {
        const char *part;
        bool found = false;
    } seek{part};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Seek *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
                s->found = true;
            return 0;
        },
        &seek);
    return seek.found;
}

// Qt Multimedia, with the audio server's client and its codecs, is mapped
// only once a sound is made ready, not by linking or opening the sound.
TEST(Sound, TheSoundLibraryLoadsOnlyWhenASoundIsMadeReady)
{
    // In a process of its own, where no earlier test has made a sound ready.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto steps = [](bool play) {
        test::TestProgramFolder home;
        home.seed({QStringLiteral("echo.wav")});
        if (LibraryMapped("libQt6Multimedia"))
            std::_Exit(1);
        if (!OpenAlertSound())
            std::_Exit(2);
        if (LibraryMapped("libQt6Multimedia"))
            std::_Exit(3);
        if (play)
            PlayAlertSound();
        else
            PrepareAlertSound();
        std::_Exit(LibraryMapped("libQt6Multimedia") ? 0 : 4);
    };
    EXPECT_EXIT(steps(true), ::testing::ExitedWithCode(0), "") << "played";
    EXPECT_EXIT(steps(false), ::testing::ExitedWithCode(0), "") << "made ready";
}

// An audio server that takes each connection and never answers; it hangs
// up after ten seconds, as a client's own timeout would (the audio client
// here has none: a call that waits for the server's answer waits until
// then). The audio clients of this process are sent to it (PULSE_SERVER).
class MuteAudioServer
{
public:
    MuteAudioServer()
    {
        const QByteArray path = QFile::encodeName(m_dir.filePath(QStringLiteral("native")));
        m_listen = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        std::strncpy(at.sun_path, path.constData(), sizeof at.sun_path - 1);
        if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&at), sizeof at) != 0 ||
            ::listen(m_listen, 8) != 0)
            std::_Exit(10);
        qputenv("PULSE_SERVER", "unix:" + path);
        m_thread = std::thread([this] { serve(); });
        m_thread.detach(); // the process ends with it
    }

    bool connected()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_connected > 0;
    }
    // Whether a connection has ended (the client gave up, or the server
    // hung up on it).
    bool oneEnded()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_ended > 0;
    }

private:
    void serve()
    {
        for (;;) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client < 0)
                return;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                ++m_connected;
            }
            m_changed.notify_all();
            std::thread([this, client] {
                char bytes[4096];
                pollfd p{client, POLLIN, 0};
                while (::poll(&p, 1, 10000) > 0 && ::read(client, bytes, sizeof bytes) > 0) {
                }
                ::close(client);
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_ended;
                }
                m_changed.notify_all();
            }).detach();
        }
    }

    QTemporaryDir m_dir;
    int m_listen = -1;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_connected = 0;
    int m_ended = 0;
};

// The program goes on at once however late the audio server answers: the
// sound is made ready and played in a thread of its own, so that neither
// the making ready at start nor the click, nor what they leave to the event
// loop (the loaded sample's output opened, the first play's stream), waits
// for the server in the program's thread (on a busy machine its answers
// came tens of ms late, inside Calculate).
TEST(Sound, NeitherMakingReadyNorPlayingWaitsForTheAudioServer)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto steps = [] {
        MuteAudioServer server;
        test::TestProgramFolder home;
        home.seed({QStringLiteral("echo.wav")});
        if (!OpenAlertSound())
            std::_Exit(2);
        PrepareAlertSound();
        PlayAlertSound();
        // The event loop runs on until the sound has reached the server,
        // which has answered nothing: its client still waits for it.
        QEventLoop loop;
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [&] {
            if (server.connected())
                loop.quit();
        });
        look.start(10);
        loop.exec();
        // Nor does releasing it, as a quit does, wait for the server.
        CloseAlertSound();
        std::_Exit(server.oneEnded() ? 3 : 0);
    };
    EXPECT_EXIT(steps(), ::testing::ExitedWithCode(0), "");
}

TEST(Screen, DevicePixelsAndFifteenTwipsAPixel)
{
    EXPECT_GT(ScreenWidthPixels(), 0);
    EXPECT_EQ(ScreenWidthTwips(), ScreenWidthPixels() * 15);
    EXPECT_EQ(ScreenHeightTwips(), ScreenHeightPixels() * 15);
    EXPECT_EQ(TwipsPerPixelX(), 15);
    EXPECT_EQ(TwipsToPixels(300), 20);
    EXPECT_EQ(PixelsToTwips(40), 600);
}

} // namespace
} // namespace kv

namespace kv {
namespace {

// A short message under a long title: the box is as wide as its title needs
// in the title bar, and no wider than the screen.
TEST(MessageBoxes, LongTitlesAreNotCut)
{
    test::RealModalWindows real; // the box itself is looked at and closed here
    ASSERT_FALSE(HasMsgBoxHandler());
    const QString title = QStringLiteral("PRINTING - through Microsoft Excel - IS NOT POSSIBLE");
    for (const QString &t : {title, title + title + title}) {
        int width = -1;
        int needed = 0;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QFont bold = box->font();
            bold.setBold(true);
            needed = QFontMetrics(bold).horizontalAdvance(t);
            width = box->width();
            box->buttons().first()->click();
        });
        MsgBox(QStringLiteral("!! OK !!"), vbOKOnly, t);
        const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
        EXPECT_GE(width, std::min(needed + 100, screen - 40)) << t.toStdString();
        EXPECT_LE(width, screen) << t.toStdString();
    }
}

} // namespace
} // namespace kv
