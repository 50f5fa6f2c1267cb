// Calculate in the real main program against kv-calc on the same studies, in
// the same run, both as the user meets them. The benchmark starts an X
// server of its own (Xvfb, 1280 x 800) with a window manager (openbox when
// it is installed), and for each run starts the built Kelvara from a copy of
// its program folder holding a generated study, on the xcb platform, with
// the shipped settings (a fresh home folder: Sounds On, as every start
// sets). It answers the old study's question with Enter, waits until the
// program is up and idle (its window shown and still, its process no longer
// working: what it prepares while idle after its start is done, as it is
// for a user who clicks once the window is there), moves the pointer onto
// the data toolbar's Calculate button and clicks it through the X server
// (XTest, as a mouse does). The time runs from the click to the results on
// the screen: the X server tells each drawing into the window as it makes
// it (its DAMAGE extension), and the end is the last drawing into the area
// below the toolbar before two seconds with none and the process at rest;
// the area, read back then, must show another form than the data form.
// Reading the screen back over and over instead would hold the X server
// from the program it times. Each run times the session's first Calculate
// (its results form made while the program was idle after its start) and a
// later one: Back to Data (Ctrl+B), and once the program is idle again,
// Calculate clicked again. Against it the whole
// process of kv-calc over a fresh copy of the same program folder, timed as
// the main program's click is: at rest (once the desktop has done what the
// main program's end left it) and launched lean (posix_spawn). Both
// calculate every chamber and give it the results form's percentage and
// hours. When PulseAudio is installed and no audio server is given, the
// benchmark runs one of its own into a null sink, so that the sound plays;
// a main program that has not loaded its sound module (and Qt Multimedia)
// by the end of Calculate fails the benchmark.
//
//   gui_calc_bench [--against BIN] [RUNS] [CHAMBERS ...]
//                                             (7 runs; 1000 5000 20000)
//
// With --against, each run also times the main program of another build's
// program folder BIN (its programs and sound module over the same study),
// the two alternating which goes first: a change's before and after from
// one run at one load, by the wall and by the processor.
//
// Beyond RUNS it runs on (up to three times RUNS) until the ratios of the
// medians settle: their last three figures, one after each run, within 3 %.
//
// Needs Xvfb, xdotool and xwininfo (bench/setup installs them with openbox
// and PulseAudio). It prints for each size the medians of the first and the
// later Calculate and of kv-calc, their ratios (by the wall clock, then by
// the processor time: the main program's threads from the click to its last
// drawing against kv-calc's whole process), how far each run's ratio
// spreads, whether the ratios settled (else their last figures), and the
// difference of the medians (what the main program does that kv-calc does
// not), refused when it is below zero, which cannot be; first, what it
// leaves out of a user's desktop. Each run also times the start as a user
// who types at once pays it: from the launch to the data form ready (its
// first box selected) and to its first key taken (End pressed then, to the
// selection gone), with the processor time the process had used then, the
// other build's beside with --against. GUI_CALC_BENCH_TRACE=1 tells each
// drawing of the start and after a click on stderr.

#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"

#include "bench/process_bench.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kv::bench;

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// The X server and the audio server of the benchmark, ended with it, also
// when it fails or is stopped by a signal.
pid_t g_xserver = 0;
// GUI_CALC_BENCH_TRACE set: each drawing after a click is told on stderr,
// with its time from the click (what the time's end is made of).
const bool g_trace = qEnvironmentVariableIsSet("GUI_CALC_BENCH_TRACE");
pid_t g_audio = 0;

void endXServer()
{
    if (g_audio > 0) {
        ::kill(g_audio, SIGTERM);
        ::waitpid(g_audio, nullptr, 0);
        g_audio = 0;
    }
    if (g_xserver > 0) {
        ::kill(g_xserver, SIGTERM);
        ::waitpid(g_xserver, nullptr, 0);
        g_xserver = 0;
    }
}

void endOnSignal(int sig)
{
    if (g_audio > 0)
        ::kill(g_audio, SIGTERM);
    if (g_xserver > 0)
        ::kill(g_xserver, SIGTERM);
    ::_exit(128 + sig);
}

// Fails when the X server has ended: nothing here reads the screen any more.
void checkXServer()
{
    int status = 0;
    if (g_xserver > 0 && ::waitpid(g_xserver, &status, WNOHANG) == g_xserver) {
        g_xserver = 0;
        Fail(QStringLiteral("the X server ended during the run"));
    }
}

// Starts Xvfb on a display of its own, the first free one from DISPLAY_FROM
// on (":N" or N; :140 unless set, away from those other programs take by
// default); returns that display (":N").
QByteArray startXServer()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        Fail(QStringLiteral("no Xvfb: run bench/setup"));
    const QByteArray program = QFile::encodeName(xvfb);
    const QByteArray screen =
        QByteArray::number(kScreenWidth) + 'x' + QByteArray::number(kScreenHeight) + "x24";
    std::atexit(endXServer);
    std::signal(SIGINT, endOnSignal);
    std::signal(SIGTERM, endOnSignal);
    std::signal(SIGHUP, endOnSignal);
    QByteArray fromText = qgetenv("DISPLAY_FROM");
    if (fromText.startsWith(':'))
        fromText.remove(0, 1);
    bool given = false;
    const int from = fromText.isEmpty() ? 140 : fromText.toInt(&given);
    if (!fromText.isEmpty() && (!given || from < 0))
        Fail(QStringLiteral("DISPLAY_FROM is no display number"));
    for (int n = from; n < from + 60; ++n) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        const QByteArray display = ':' + QByteArray::number(n);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(null, 2);
            ::execl(program.constData(), "Xvfb", display.constData(), "-screen", "0",
                    screen.constData(), "-nolisten", "tcp", static_cast<char *>(nullptr));
            ::_exit(127);
        }
        if (pid < 0)
            Fail(QStringLiteral("cannot start Xvfb"));
        g_xserver = pid;
        // Up once its socket is there; one that ends found the display taken.
        const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
        for (int waited = 0; waited < 3000; ++waited) {
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                g_xserver = 0;
                break;
            }
            if (QFile::exists(socket))
                return display;
            ::usleep(10000);
        }
        endXServer();
    }
    Fail(QStringLiteral("Xvfb did not start"));
}

// A call of libX11, reached at run time so that the build needs no X
// headers beyond Qt's; the benchmark fails without it.
template <typename Call> Call x11Call(const char *name)
{
    static void *const x11 = ::dlopen("libX11.so.6", RTLD_NOW);
    if (!x11)
        Fail(QStringLiteral("no libX11: run bench/setup"));
    auto call = reinterpret_cast<Call>(::dlsym(x11, name));
    if (!call)
        Fail(QStringLiteral("libX11 lacks %1").arg(QLatin1String(name)));
    return call;
}

// A connection of the benchmark's own to the X server.
void *openDisplay()
{
    void *display = x11Call<void *(*)(const char *)>("XOpenDisplay")(nullptr);
    if (!display)
        Fail(QStringLiteral("cannot open the X display"));
    return display;
}

// XTest's pointer, reached at run time as libX11 is: the click goes through
// the X server as a mouse's.
class Pointer
{
public:
    Pointer()
    {
        void *xtst = ::dlopen("libXtst.so.6", RTLD_NOW);
        if (!xtst)
            Fail(QStringLiteral("no libXtst: run bench/setup"));
        m_motion = reinterpret_cast<int (*)(void *, int, int, int, unsigned long)>(
            ::dlsym(xtst, "XTestFakeMotionEvent"));
        m_button = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            ::dlsym(xtst, "XTestFakeButtonEvent"));
        m_key = reinterpret_cast<int (*)(void *, unsigned, int, unsigned long)>(
            ::dlsym(xtst, "XTestFakeKeyEvent"));
        if (!m_motion || !m_button || !m_key)
            Fail(QStringLiteral("libXtst lacks its calls"));
    }

    void moveTo(QPoint at)
    {
        m_motion(m_display, -1, at.x(), at.y(), 0);
        m_sync(m_display, 0);
    }

    // Press and release of the left button, both taken by the server when
    // it returns.
    void click()
    {
        m_button(m_display, 1, 1, 0);
        m_button(m_display, 1, 0, 0);
        m_sync(m_display, 0);
    }

    // Press and release of the key of `keysym`, as a keyboard's.
    void key(unsigned long keysym)
    {
        const unsigned code = m_keycode(m_display, keysym);
        if (code == 0)
            Fail(QStringLiteral("the X server has no key for keysym %1").arg(keysym));
        m_key(m_display, code, 1, 0);
        m_key(m_display, code, 0, 0);
        m_sync(m_display, 0);
    }

private:
    void *m_display = openDisplay();
    int (*m_sync)(void *, int) = x11Call<int (*)(void *, int)>("XSync");
    int (*m_motion)(void *, int, int, int, unsigned long) = nullptr;
    int (*m_button)(void *, unsigned, int, unsigned long) = nullptr;
    int (*m_key)(void *, unsigned, int, unsigned long) = nullptr;
    unsigned char (*m_keycode)(void *, unsigned long) =
        x11Call<unsigned char (*)(void *, unsigned long)>("XKeysymToKeycode");
};

// The X server's reports of what is drawn into a window (the DAMAGE
// extension, a rectangle for each drawing, as the server does it), reached
// at run time as XTest is: the screen is watched without being read back,
// which would hold the server from the program it times.
class DrawingWatch
{
public:
    DrawingWatch()
    {
        void *damage = ::dlopen("libXdamage.so.1", RTLD_NOW);
        if (!damage)
            Fail(QStringLiteral("no libXdamage: run bench/setup"));
        auto *query = reinterpret_cast<int (*)(void *, int *, int *)>(
            ::dlsym(damage, "XDamageQueryExtension"));
        m_create = reinterpret_cast<unsigned long (*)(void *, unsigned long, int)>(
            ::dlsym(damage, "XDamageCreate"));
        m_destroy =
            reinterpret_cast<void (*)(void *, unsigned long)>(::dlsym(damage, "XDamageDestroy"));
        if (!query || !m_create || !m_destroy)
            Fail(QStringLiteral("libXdamage lacks its calls"));
        int errorBase = 0;
        if (!query(m_display, &m_eventBase, &errorBase))
            Fail(QStringLiteral("the X server has no DAMAGE extension"));
    }

    // From here on the drawings into `window` are told; those before are not.
    void watch(unsigned long window)
    {
        stop();
        m_damage = m_create(m_display, window, kRawRectangles);
        m_sync(m_display, 0);
        drawn(0);
    }

    void stop()
    {
        if (m_damage == 0)
            return;
        m_destroy(m_display, m_damage);
        m_damage = 0;
        m_sync(m_display, 0);
    }

    // The rectangles drawn into the window (in its coordinates) since the
    // last call; waits up to `ms` for the first when none has come.
    QList<QRect> drawn(int ms)
    {
        QList<QRect> rects;
        if (m_pending(m_display) == 0) {
            pollfd p{m_socket(m_display), POLLIN, 0};
            ::poll(&p, 1, ms);
        }
        while (m_pending(m_display) > 0) {
            // An XEvent; an XDamageNotifyEvent's area lies at byte 64 of it
            // on a 64-bit machine (after the type, serial, send_event,
            // display, drawable, damage, level, more and timestamp).
            alignas(long) unsigned char event[24 * sizeof(long)];
            m_next(m_display, event);
            int type = 0;
            std::memcpy(&type, event, sizeof type);
            if (type != m_eventBase + kDamageNotify)
                continue;
            std::int16_t x = 0, y = 0;
            std::uint16_t w = 0, h = 0;
            std::memcpy(&x, event + 64, 2);
            std::memcpy(&y, event + 66, 2);
            std::memcpy(&w, event + 68, 2);
            std::memcpy(&h, event + 70, 2);
            rects.append(QRect(x, y, w, h));
        }
        return rects;
    }

private:
    static constexpr int kRawRectangles = 0; // XDamageReportRawRectangles
    static constexpr int kDamageNotify = 0;  // XDamageNotify
    void *m_display = openDisplay();
    int m_eventBase = 0;
    unsigned long m_damage = 0;
    int (*m_sync)(void *, int) = x11Call<int (*)(void *, int)>("XSync");
    int (*m_pending)(void *) = x11Call<int (*)(void *)>("XPending");
    int (*m_next)(void *, void *) = x11Call<int (*)(void *, void *)>("XNextEvent");
    int (*m_socket)(void *) = x11Call<int (*)(void *)>("XConnectionNumber");
    unsigned long (*m_create)(void *, unsigned long, int) = nullptr;
    void (*m_destroy)(void *, unsigned long) = nullptr;
};
static_assert(sizeof(long) == 8, "the event layout read is a 64-bit machine's");

// A tool of the X desktop; its output. One that fails or takes more than
// two minutes ends the benchmark.
QByteArray runTool(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        Fail(QStringLiteral("%1 %2 failed").arg(tool, args.join(QLatin1Char(' '))));
    return p.readAllStandardOutput();
}

// The windows shown of the search's terms (xdotool search), none when the
// search fails (a window that goes while it is looked at fails it).
QStringList shownWindows(const QStringList &terms)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"),
            QStringList{QStringLiteral("search"), QStringLiteral("--onlyvisible")} + terms);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return {};
    return QString::fromLatin1(p.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// The first window shown whose title holds `title`, once there is one.
QString waitForWindow(const QString &title)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QStringList found = shownWindows({QStringLiteral("--name"), title});
        if (!found.isEmpty())
            return found.first().trimmed();
        if (waited.elapsed() > 120000)
            Fail(QStringLiteral("no window \"%1\" shown").arg(title));
        QThread::msleep(10);
    }
}

// Waits until the process shows its main window alone, after its splash:
// the splash comes once the question is answered and holds the input while
// it is shown, so it is waited for first (for 20 seconds at most), then for
// its end.
void waitForMainWindowAlone(qint64 pid, const QString &main, const QString &question)
{
    const QStringList terms = {QStringLiteral("--pid"), QString::number(pid)};
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QStringList shown = shownWindows(terms);
        if (std::any_of(shown.begin(), shown.end(), [&](const QString &w) {
                return w.trimmed() != main && w.trimmed() != question;
            }))
            break;
        if (waited.elapsed() > 20000)
            break;
        QThread::msleep(10);
    }
    waited.restart();
    for (;;) {
        const QStringList shown = shownWindows(terms);
        if (shown.size() == 1 && shown.first().trimmed() == main)
            return;
        if (waited.elapsed() > 120000)
            Fail(QStringLiteral("the main program never showed its window alone"));
        QThread::msleep(10);
    }
}

// A window's inside (without the window manager's frame) on the screen.
QRect windowRect(const QString &window)
{
    const QByteArray out = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    int x = -1, y = -1, w = 0, h = 0;
    for (const QByteArray &line : out.split('\n')) {
        const QByteArray l = line.trimmed();
        const int value = l.mid(l.lastIndexOf(':') + 1).trimmed().toInt();
        if (l.startsWith("Absolute upper-left X:"))
            x = value;
        else if (l.startsWith("Absolute upper-left Y:"))
            y = value;
        else if (l.startsWith("Width:"))
            w = value;
        else if (l.startsWith("Height:"))
            h = value;
    }
    if (x < 0 || y < 0 || w <= 0 || h <= 0)
        Fail(QStringLiteral("no geometry of window %1").arg(window));
    return {x, y, w, h};
}

// Where the Calculate button and the child forms lie in a main window of
// that size: the same window of the program's own code laid out here, on
// the same X server with the same style and fonts, never shown.
struct MainLayout
{
    QPoint calculate; // the button's middle, in the window
    QRect forms;      // the area of the child forms, in the window
};

MainLayout layoutOf(QSize size)
{
    kv::State().SoundsOn = kv::kTrue;
    kv::MDIForm1 w;
    w.setAttribute(Qt::WA_DontShowOnScreen);
    w.showToolbar(kv::WhichToolbar::Data);
    w.showSoundState();
    w.resize(size);
    w.show();
    QApplication::processEvents();
    MainLayout l;
    l.calculate = w.Cmd_Calc->mapTo(&w, w.Cmd_Calc->rect().center());
    l.forms = w.centralWidget()->geometry();
    w.hide();
    return l;
}

QImage grab(const QRect &r)
{
    checkXServer();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, r.x(), r.y(), r.width(), r.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same picture, but for a text cursor: the box a focused entry box
// blinks in its window (at most 3 pixels wide) may differ.
bool samePicture(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    int left = a.width(), right = -1, top = a.height(), bottom = -1;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        if (std::memcmp(pa, pb, size_t(a.width()) * sizeof(QRgb)) == 0)
            continue;
        for (int x = 0; x < a.width(); ++x)
            if (pa[x] != pb[x]) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        if (right - left > 2 || bottom - top > 40)
            return false;
    }
    return true;
}

// The rows in which two pictures of one size differ.
int changedRows(const QImage &a, const QImage &b)
{
    int rows = 0;
    for (int y = 0; y < a.height(); ++y)
        rows += std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(a.bytesPerLine())) != 0;
    return rows;
}

// The CPU time the process has used, in clock ticks.
long long cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray stat = f.readAll();
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    // utime and stime, the 14th and 15th fields of the line.
    return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
}

// The processor time every live thread of the process has used, in ms, to
// the nanosecond the scheduler counts (/proc/PID/task/*/schedstat): ticks of
// 10 ms are too coarse for a click of 20 ms. A thread that ended since is not
// in it; Calculate starts and ends none.
double cpuMs(qint64 pid)
{
    double ns = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/schedstat")));
        if (f.open(QIODevice::ReadOnly))
            ns += f.readAll().split(' ').value(0).toDouble();
    }
    return ns / 1e6;
}

// Whether a library whose file name holds `part` is mapped into the process.
bool mapsLibrary(qint64 pid, const char *part)
{
    QFile f(QStringLiteral("/proc/%1/maps").arg(pid));
    return f.open(QIODevice::ReadOnly) && f.readAll().contains(part);
}

// Waits until the area shows the same for half a second and the process has
// used under 2 % of a core meanwhile: up and idle. Fails after two minutes.
void waitUntilIdle(const QRect &area, qint64 pid)
{
    QElapsedTimer since;
    since.start();
    QImage last = grab(area);
    long long ticks = cpuTicks(pid);
    int still = 0;
    while (still < 5) {
        QThread::msleep(100);
        const QImage now = grab(area);
        const long long t = cpuTicks(pid);
        still = (samePicture(now, last) && t - ticks <= 1) ? still + 1 : 0;
        last = now;
        ticks = t;
        if (since.elapsed() > 120000)
            Fail(QStringLiteral("the main program never came to rest"));
    }
}

// Waits until the desktop's processes (the X server, the window manager,
// the audio server) have used at most a tick of the processor in 300 ms:
// what the main program that was ended leaves them to do (its windows, its
// sound stream) is done, so that kv-calc is timed at rest as the main
// program is at its click. Ten seconds at most.
void waitForDesktopAtRest(const std::vector<qint64> &pids)
{
    const auto ticks = [&] {
        long long sum = 0;
        for (const qint64 pid : pids)
            if (pid > 0)
                sum += std::max(0LL, cpuTicks(pid));
        return sum;
    };
    QElapsedTimer waited;
    waited.start();
    long long last = ticks();
    while (waited.elapsed() < 10000) {
        QThread::msleep(300);
        const long long now = ticks();
        if (now - last <= 1)
            return;
        last = now;
    }
}

struct Timing
{
    double first = 0;    // ms, the session's first Calculate: click to the results shown
    double later = 0;    // ms, a later one: after Back to Data, Calculate again
    double firstCpu = 0; // ms, the processor time of each, click to the last drawing
    double laterCpu = 0;
    int clicksAgain = 0; // clicks given again, the program not having taken one
    // The start, from the launch (ms): the data form ready (its first box
    // selected, the focus in it), its first key taken (the selection gone),
    // and the processor time the process had used then.
    double ready = 0;
    double keyTaken = 0;
    double keyCpu = 0;
};

// The pixels of the selection's colour: the chamber's name, selected as the
// data form takes the focus at the start, is the one selection the main
// window shows then (the same style and palette as the benchmark's own).
int selectedPixels(const QImage &picture)
{
    const QRgb highlight =
        QApplication::palette().color(QPalette::Active, QPalette::Highlight).rgb() | 0xff000000u;
    int n = 0;
    for (int y = 0; y < picture.height(); ++y) {
        const auto *p = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            n += (p[x] | 0xff000000u) == highlight;
    }
    return n;
}

constexpr unsigned long kEndKeysym = 0xff57; // XK_End

class Desktop
{
public:
    // `runtime`, when given, is the main program's XDG_RUNTIME_DIR (where
    // the audio server of the benchmark has its socket).
    Desktop(const QByteArray &display, const QString &home, const QString &runtime)
        : m_display(display), m_home(home), m_runtime(runtime)
    {
    }

    // The main program of the program folder `folder`: Calculate clicked,
    // then Back to Data and Calculate clicked again.
    Timing run(const QString &folder)
    {
        QDir(m_home).removeRecursively();
        QDir().mkpath(m_home);
        QProcess kelvara;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KELVARA_HOME"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        env.insert(QStringLiteral("HOME"), m_home);
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_display));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!m_runtime.isEmpty())
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
        kelvara.setProcessEnvironment(env);
        kelvara.setWorkingDirectory(folder);
        kelvara.setStandardOutputFile(QProcess::nullDevice());
        kelvara.setStandardErrorFile(QProcess::nullDevice());
        ::sync();
        QElapsedTimer launched;
        launched.start();
        kelvara.start(folder + QStringLiteral("/Kelvara"), {});
        if (!kelvara.waitForStarted())
            Fail(QStringLiteral("the main program did not start"));
        m_pid = kelvara.processId();

        // The study left in the working files goes on: Enter on the
        // question's Yes, which has the focus.
        const QString question = waitForWindow(QStringLiteral("An Old Study File"));
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")});
        m_window = waitForWindow(QStringLiteral("Loads Calculations Program"));
        if (g_trace)
            m_watch.watch(m_window.toULong());
        m_inside = windowRect(m_window);
        if (m_inside.size() != m_size) {
            m_size = m_inside.size();
            m_layout = layoutOf(m_size);
        }
        m_forms = m_layout.forms.translated(m_inside.topLeft())
                      .intersected(QGuiApplication::primaryScreen()->geometry());
        m_pointer.moveTo(m_layout.calculate + m_inside.topLeft());
        waitForMainWindowAlone(m_pid, m_window, question);

        Timing t;
        firstKey(launched, t);
        t.first = clickCalculate(t.clicksAgain, t.firstCpu);
        // The click's sound is a part of Calculate as shipped: a program
        // that did not load it timed less than a user's does.
        for (const char *library : {"libkv_sound.so", "libQt6Multimedia"})
            if (!mapsLibrary(m_pid, library))
                Fail(QStringLiteral("the main program has no %1 loaded after Calculate: the "
                                    "click's sound was not played")
                         .arg(QLatin1String(library)));
        // Back to the data form (Ctrl+B on the results form, which has the
        // keys), then Calculate again as a user who changed a value would.
        runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+b")});
        m_pointer.moveTo(m_layout.calculate + m_inside.topLeft());
        t.later = clickCalculate(t.clicksAgain, t.laterCpu);
        kelvara.kill();
        kelvara.waitForFinished();
        return t;
    }

private:
    // The start as a user who types at once pays it: once the data form
    // shows its first box selected (the focus in it: the start's own work
    // done), End pressed, and the time and processor time to the selection
    // gone (the key taken: what the program does first when idle, before
    // it takes a key, is in the figure).
    void firstKey(const QElapsedTimer &launched, Timing &t)
    {
        QElapsedTimer waited;
        waited.start();
        int selected = 0;
        while ((selected = selectedPixels(grab(m_forms))) < 50) {
            if (waited.elapsed() > 120000)
                Fail(QStringLiteral("the data form never showed its first box selected"));
            QThread::msleep(5);
        }
        t.ready = Ms(launched);
        if (g_trace)
            for (const QRect &r : m_watch.drawn(0))
                std::fprintf(stderr, "  before the form was ready: drawn %d,%d %dx%d\n", r.x(),
                             r.y(), r.width(), r.height());
        const QRect area = m_forms.translated(-m_inside.topLeft());
        m_watch.watch(m_window.toULong());
        m_pointer.key(kEndKeysym);
        for (;;) {
            const QList<QRect> rects = m_watch.drawn(20);
            const bool drawn = std::any_of(rects.begin(), rects.end(),
                                           [&](const QRect &r) { return r.intersects(area); });
            if (drawn && selectedPixels(grab(m_forms)) * 10 < selected)
                break;
            if (waited.elapsed() > 240000)
                Fail(QStringLiteral("the data form never took its first key"));
        }
        t.keyTaken = Ms(launched);
        t.keyCpu = 1000.0 * double(cpuTicks(m_pid)) / double(::sysconf(_SC_CLK_TCK));
        m_watch.stop();
    }

    // Once the program is idle with the data form shown, Calculate clicked
    // (the pointer resting on the button): the time from the click to the
    // results on the screen, and the processor time the process used
    // meanwhile (to its last drawing there) in `cpu`.
    double clickCalculate(int &clicksAgain, double &cpu)
    {
        waitUntilIdle(m_forms, m_pid);
        const QImage before = grab(m_forms);

        // The results are on the screen with the last drawing into the
        // area of the forms: the X server tells each drawing as it makes it,
        // and the time is taken once nothing more is drawn there for two
        // seconds and the process has come to rest; the area then read back
        // must show another form than the data form (most of its rows
        // changed, not only the wait label's). A text cursor's blink (at
        // most 3 pixels wide) is no drawing of the results.
        // The pointer goes onto the window's title bar once the click has
        // changed the screen (the program has taken it; moved at once, the
        // release would be looked for where the pointer went): left on the
        // results toolbar, it would show a button's tip over the forms after
        // a while, which is no part of Calculate.
        const QPoint aside(m_inside.center().x(), std::max(0, m_inside.top() - 8));
        const QRect area = m_forms.translated(-m_inside.topLeft());
        m_watch.watch(m_window.toULong());
        QElapsedTimer clock;
        double cpuAtClick = cpuMs(m_pid);
        clock.start();
        m_pointer.click();
        double cpuAtLast = cpuAtClick;
        bool moved = false;
        int again = 0;
        double last = -1, busy = 0, ticked = 0;
        long long ticks = cpuTicks(m_pid);
        for (;;) {
            const QList<QRect> rects = m_watch.drawn(20);
            const double now = Ms(clock);
            for (const QRect &r : rects) {
                if (g_trace)
                    std::fprintf(stderr, "  %8.2f ms drawn %d,%d %dx%d\n", now, r.x(), r.y(),
                                 r.width(), r.height());
                const QRect in = r.intersected(area);
                if (in.isEmpty() || (in.width() <= 3 && in.height() <= 40))
                    continue;
                last = now;
                cpuAtLast = cpuMs(m_pid);
                if (!moved) {
                    m_pointer.moveTo(aside);
                    moved = true;
                }
            }
            // Working: more than a tick of the processor in 100 ms.
            if (now - ticked >= 100) {
                checkXServer();
                const long long c = cpuTicks(m_pid);
                if (c - ticks > 1)
                    busy = now;
                ticks = c;
                ticked = now;
            }
            if (last >= 0 && now - last >= 2000 && now - busy >= 1000)
                break;
            // A click the program did not take (now and then on a busy
            // machine: nothing drawn ten seconds after it, the process at
            // rest) is given again, the time running from that one.
            if (last < 0 && now >= 10000 && now - busy >= 1000 && again < 2) {
                ++again;
                cpuAtClick = cpuMs(m_pid);
                clock.restart();
                busy = ticked = 0;
                ticks = cpuTicks(m_pid);
                m_pointer.click();
                continue;
            }
            if (clock.elapsed() > 300000)
                Fail(QStringLiteral("the main program never settled after Calculate"));
        }
        m_watch.stop();
        clicksAgain += again;
        const QImage shown = grab(m_forms);
        if (changedRows(shown, before) * 2 <= shown.height())
            Fail(QStringLiteral("the screen shows no results after Calculate"));
        cpu = cpuAtLast - cpuAtClick;
        return last;
    }

    QByteArray m_display;
    QString m_home;
    QString m_runtime;
    qint64 m_pid = 0;
    QString m_window; // the main window, its inside and the forms' area on the screen
    QRect m_inside;
    QRect m_forms;
    Pointer m_pointer;
    DrawingWatch m_watch;
    QSize m_size;
    MainLayout m_layout;
};

// An audio server of the benchmark's own, when PulseAudio is installed and
// none is given: it plays into a sink that goes nowhere, so that the sound
// is played as on a desktop, not refused for want of a device. Its socket
// is in `runtime`, which becomes the main program's XDG_RUNTIME_DIR.
bool startAudioServer(QProcess &server, const QString &runtime)
{
    const QString pulse = QStandardPaths::findExecutable(QStringLiteral("pulseaudio"));
    if (pulse.isEmpty())
        return false;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("HOME"), runtime);
    env.remove(QStringLiteral("DISPLAY"));
    server.setProcessEnvironment(env);
    server.setStandardOutputFile(QProcess::nullDevice());
    server.setStandardErrorFile(QProcess::nullDevice());
    server.start(pulse, {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
                         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("-L"),
                         QStringLiteral("module-null-sink"), QStringLiteral("-L"),
                         QStringLiteral("module-native-protocol-unix auth-anonymous=1")});
    QElapsedTimer waited;
    waited.start();
    while (!QFile::exists(runtime + QStringLiteral("/pulse/native"))) {
        if (server.state() == QProcess::NotRunning || waited.elapsed() > 30000) {
            server.kill();
            server.waitForFinished();
            return false;
        }
        QThread::msleep(20);
    }
    g_audio = static_cast<pid_t>(server.processId());
    return true;
}

// The window manager, when one is installed; its name, or empty.
QString startWindowManager(QProcess &wm)
{
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (openbox.isEmpty())
        return QString();
    wm.setStandardOutputFile(QProcess::nullDevice());
    wm.setStandardErrorFile(QProcess::nullDevice());
    wm.start(openbox, {QStringLiteral("--sm-disable")});
    QElapsedTimer waited;
    waited.start();
    while (!runTool(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                .contains("window id")) {
        if (waited.elapsed() > 30000)
            Fail(QStringLiteral("openbox did not start"));
        QThread::msleep(50);
    }
    return QStringLiteral("openbox");
}

// A copy of the study's program folder as shipped; with `programs`, the
// program folder of another build, its programs and modules (the main
// program and its sound module) instead of this build's.
void makeProgramFolder(const QString &study, const QString &folder, const QString &programs)
{
    CopyFolder(study, folder);
    if (programs.isEmpty())
        return;
    for (const QFileInfo &f : QDir(programs).entryInfoList(QDir::Files | QDir::Executable)) {
        const QString to = folder + QLatin1Char('/') + f.fileName();
        QFile::remove(to);
        if (::link(QFile::encodeName(f.absoluteFilePath()).constData(),
                   QFile::encodeName(to).constData()) != 0 &&
            !QFile::copy(f.absoluteFilePath(), to))
            Fail(QStringLiteral("cannot copy %1").arg(f.fileName()));
    }
}

// A figure settles when the last three (after each run) lie within this part
// of the latest.
constexpr double kSettledWithin = 0.03;

bool Settled(const std::vector<double> &figures)
{
    if (figures.size() < 3)
        return false;
    const auto last = figures.end() - 3;
    const auto [low, high] = std::minmax_element(last, figures.end());
    return *high - *low <= kSettledWithin * figures.back();
}

QString LastFigures(const std::vector<double> &figures)
{
    QStringList l;
    for (size_t i = figures.size() > 3 ? figures.size() - 3 : 0; i < figures.size(); ++i)
        l.append(QString::number(figures[i], 'f', 2));
    return l.join(QStringLiteral(", "));
}

// How far the runs' ratios spread: lowest, highest and the middle half.
QString SpreadText(const QString &which, std::vector<double> ratios)
{
    std::sort(ratios.begin(), ratios.end());
    const auto at = [&ratios](double q) {
        return ratios[static_cast<size_t>(q * static_cast<double>(ratios.size() - 1) + 0.5)];
    };
    return QStringLiteral("%1 Calculate, each run against its kv-calc: %2 to %3, the middle half "
                          "%4 to %5")
        .arg(which)
        .arg(ratios.front(), 0, 'f', 2)
        .arg(ratios.back(), 0, 'f', 2)
        .arg(at(0.25), 0, 'f', 2)
        .arg(at(0.75), 0, 'f', 2);
}

} // namespace

int main(int argc, char **argv)
{
    kv::bench::BenchName() = "gui_calc_bench";
    const QByteArray display = startXServer();
    qputenv("DISPLAY", display);
    qputenv("QT_QPA_PLATFORM", "xcb");
    kv::bench::PrepareQt();
    QApplication app(argc, argv);
    int runs = 7;
    QStringList args = app.arguments();
    QString against;
    if (const int at = args.indexOf(QStringLiteral("--against")); at > 0) {
        if (at + 1 >= args.size() ||
            !QFileInfo(args[at + 1] + QStringLiteral("/Kelvara")).isExecutable())
            Fail(QStringLiteral("--against takes a program folder holding a built Kelvara"));
        against = QFileInfo(args[at + 1]).absoluteFilePath();
        args.remove(at, 2);
    }
    const std::vector<int> sizes = RunsAndSizes(args, runs);
    for (const char *tool : {"xdotool", "xwininfo", "xprop"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            Fail(QStringLiteral("no %1: run bench/setup").arg(QString::fromLatin1(tool)));

    QProcess wm;
    const QString manager = startWindowManager(wm);
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const bool given =
        !qEnvironmentVariableIsEmpty("PULSE_SERVER") ||
        (!runtime.isEmpty() && (QFile::exists(runtime + QStringLiteral("/pulse/native")) ||
                                QFile::exists(runtime + QStringLiteral("/pipewire-0"))));
    QTemporaryDir audioFolder;
    QProcess audio;
    const QString ownRuntime = audioFolder.filePath(QStringLiteral("runtime"));
    const bool ownAudio = !given && startAudioServer(audio, ownRuntime);
    const char *sound = given      ? "the desktop's audio server"
                        : ownAudio ? "an audio server of its own (PulseAudio into a null sink: "
                                     "played, not heard)"
                                   : "no audio server (none runs here and PulseAudio is not "
                                     "installed: the sound finds no device)";
    std::printf("Kelvara on Xvfb %dx%d (xcb), %s, the shipped settings (Sounds On), %s; left "
                "out: a compositor and a desktop's theme\n",
                kScreenWidth, kScreenHeight,
                manager.isEmpty() ? "no window manager (none installed)"
                                  : qPrintable(QStringLiteral("window manager ") + manager),
                sound);
    std::fflush(stdout);

    // Runs beyond those asked for, until the ratios settle.
    const int most = 3 * runs;
    for (const int n : sizes) {
        QTemporaryDir work;
        const QString study = work.filePath(QStringLiteral("study"));
        MakeStudy(QStringLiteral(KV_BIN_DIR), study, n);
        Desktop desktop(display, work.filePath(QStringLiteral("home")),
                        ownAudio ? ownRuntime : QString());
        std::vector<double> first, later, otherFirst, otherLater, calc;
        // processor time, ms
        std::vector<double> firstCpu, laterCpu, otherFirstCpu, otherLaterCpu, calcCpu;
        // The start: to the data form ready, to its first key taken, the
        // processor time then; this build's and the other's.
        std::vector<double> ready, key, keyCpu, otherReady, otherKey, otherKeyCpu;
        std::vector<double> firstRatios, laterRatios;   // each run's, against its kv-calc
        std::vector<double> firstFigures, laterFigures; // the ratio of the medians after each run
        const double loadBefore = Load();
        const QString g = work.filePath(QStringLiteral("gui"));
        const QString c = work.filePath(QStringLiteral("calc"));
        // This build's main program and the other's, the one first in one
        // run and second in the next.
        int clicksAgain = 0;
        const auto timeMain = [&](const QString &programs) {
            makeProgramFolder(study, g, programs);
            const Timing t = desktop.run(g);
            clicksAgain += t.clicksAgain;
            QDir(g).removeRecursively();
            return t;
        };
        const auto timeOther = [&] {
            const Timing t = timeMain(against);
            otherFirst.push_back(t.first);
            otherLater.push_back(t.later);
            otherFirstCpu.push_back(t.firstCpu);
            otherLaterCpu.push_back(t.laterCpu);
            otherReady.push_back(t.ready);
            otherKey.push_back(t.keyTaken);
            otherKeyCpu.push_back(t.keyCpu);
        };
        bool settled = false;
        int r = 0;
        for (; r < most; ++r) {
            if (!against.isEmpty() && r % 2 == 1)
                timeOther();
            const Timing t = timeMain(QString());
            first.push_back(t.first);
            later.push_back(t.later);
            firstCpu.push_back(t.firstCpu);
            laterCpu.push_back(t.laterCpu);
            ready.push_back(t.ready);
            key.push_back(t.keyTaken);
            keyCpu.push_back(t.keyCpu);
            if (!against.isEmpty() && r % 2 == 0)
                timeOther();
            CopyFolder(study, c);
            waitForDesktopAtRest({g_xserver, g_audio, wm.processId()});
            const ProcessCost kvCalc = TimeSpawnedCost(QStringLiteral(KV_CALC_PROGRAM), {c});
            calc.push_back(kvCalc.wallMs);
            calcCpu.push_back(kvCalc.cpuMs);
            QDir(c).removeRecursively();
            firstRatios.push_back(first.back() / calc.back());
            laterRatios.push_back(later.back() / calc.back());
            firstFigures.push_back(Median(first) / Median(calc));
            laterFigures.push_back(Median(later) / Median(calc));
            settled = Settled(firstFigures) && Settled(laterFigures);
            if (r + 1 >= runs && settled)
                break;
        }
        const int done = std::min(r + 1, most);
        const double fm = Median(first), lm = Median(later), cm = Median(calc);
        std::printf("%d chambers, %d runs (load %.1f to %.1f; medians): kv-calc %.1f ms (whole "
                    "process); Calculate in Kelvara, click to the results on the screen: the "
                    "session's first %.1f ms, ratio %.2f; a later one (after Back to Data) %.1f "
                    "ms, ratio %.2f\n",
                    n, done, loadBefore, Load(), cm, fm, fm / cm, lm, lm / cm);
        const double fc = Median(firstCpu), lc = Median(laterCpu), cc = Median(calcCpu);
        std::printf("  the processor time (medians; the main program's every thread from the "
                    "click to its last drawing, kv-calc's whole process; the X server's drawing "
                    "in neither): kv-calc %.1f ms; the first Calculate %.1f ms, ratio %.2f; a "
                    "later one %.1f ms, ratio %.2f\n",
                    cc, fc, fc / cc, lc, lc / cc);
        std::printf("  %s\n", qPrintable(SpreadText(QStringLiteral("first"), firstRatios)));
        std::printf("  %s\n", qPrintable(SpreadText(QStringLiteral("later"), laterRatios)));
        if (settled)
            std::printf("  the ratios of the medians settled (their last three within %.0f %%)\n",
                        kSettledWithin * 100);
        else
            std::printf("  the ratios of the medians did not settle in %d runs (their last three "
                        "within %.0f %% of each other asked): first %s, later %s\n",
                        done, kSettledWithin * 100, qPrintable(LastFigures(firstFigures)),
                        qPrintable(LastFigures(laterFigures)));
        // What the main program does beyond kv-calc's whole process cannot
        // be less than nothing: such a difference is the machine's load
        // moving between the timings, and is not told as a figure.
        for (const auto &[which, median] : {std::pair{"first", fm}, std::pair{"later", lm}}) {
            if (median >= cm)
                std::printf("  the main program's own, %s Calculate: %.1f ms\n", which,
                            median - cm);
            else
                std::printf("  the main program's own, %s Calculate: refused, the median is "
                            "below kv-calc's (the load moved between the timings)\n",
                            which);
        }
        std::printf("  the start, from the launch (the old study's question answered at once; "
                    "medians): the data form ready (its first box selected) %.1f ms, its first "
                    "key taken %.1f ms, the processor time then %.1f ms\n",
                    Median(ready), Median(key), Median(keyCpu));
        if (!against.isEmpty())
            std::printf("  the start of %s (medians): ready %.1f ms, the first key taken %.1f ms "
                        "(this build's against it %.2f), the processor time then %.1f ms (%.2f)\n",
                        qPrintable(against), Median(otherReady), Median(otherKey),
                        Median(key) / Median(otherKey), Median(otherKeyCpu),
                        Median(keyCpu) / Median(otherKeyCpu));
        if (clicksAgain > 0)
            std::printf("  %d clicks given again (the program had not taken them)\n", clicksAgain);
        if (!against.isEmpty()) {
            const double of = Median(otherFirst), ol = Median(otherLater);
            const double ofc = Median(otherFirstCpu), olc = Median(otherLaterCpu);
            std::printf("  the main program of %s, alternating with it (medians): first %.1f ms, "
                        "ratio %.2f to kv-calc, this build's against it %.2f; later %.1f ms, "
                        "ratio %.2f, this build's against it %.2f; by the processor, first "
                        "%.1f ms (this build's against it %.2f), later %.1f ms (%.2f)\n",
                        qPrintable(against), of, of / cm, fm / of, ol, ol / cm, lm / ol, ofc,
                        fc / ofc, olc, lc / olc);
        }
        std::fflush(stdout);
    }
    wm.kill();
    wm.waitForFinished();
    if (ownAudio) {
        g_audio = 0;
        audio.kill();
        audio.waitForFinished();
    }
    return 0;
}
