// The support library's exports for the main program: the update check (which never looks online), the
// update dialog and the About box.
#include "dorsk/SupportExports.h"
#include "platform/Version.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QThread>
#include <QVBoxLayout>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Keeps the main window and the texts the program hands over, and builds two modal dialogs on
// request. The setters and the readers share one state behind a mutex, which is held only while
// values are copied and not while a dialog is open. Each dialog first checks for a Qt application
// on the calling thread, then finds its parent, takes the common frame with icon and OK button,
// and fills the frame's column before it runs.
constexpr int kDialogWidth = 520;
constexpr int kIconSize = 64;
constexpr int kHeadingGrowth = 4;

/// What the program told the library; the dialogs read it on the user-interface thread.
struct SupportState {
    // Guards the four members below, since the setters do not check which thread calls them.
    std::mutex mutex;
    void* mainWindow = nullptr;
    std::string copyright;
    std::string copyright2;
    std::string fileVersions;
};

SupportState& State() {
    // One instance serves all the exports; it is built on the first call, and C++ makes that
    // construction happen once even when threads race for it.
    static SupportState state;
    return state;
}

std::string TextOf(const char* text) {
    // Building a std::string from a null pointer is undefined, so null becomes the empty text.
    return text != nullptr ? std::string(text) : std::string();
}

/// Dialogs need the program's Qt application and its thread.
bool CanShowDialogs() {
    // The cast gives null both without an application and for a QCoreApplication that has no
    // widgets. It must come first, as the thread test dereferences the instance.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

QWidget* ParentOf(void* window) {
    if (window == nullptr) {
        // Callers must not hold the mutex here: std::mutex is not recursive, and a null window
        // makes this function lock it.
        const std::lock_guard<std::mutex> lock(State().mutex);
        window = State().mainWindow;
    }
    return static_cast<QWidget*>(window);
}

/// The lines of a text whose lines end in CR LF (or LF).
std::vector<std::string> LinesOf(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        // Without a line feed, substr takes the whole rest and the removal below empties the text,
        // which ends the loop. "a\r\n\r\nb" gives "a", "" and "b"; a line end at the very end adds
        // no empty line.
        std::string_view line = text.substr(0, lf);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
    }
    return lines;
}

QLabel* Label(const std::string& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QLabel* Heading(const QString& text, QWidget* parent) {
    auto* heading = new QLabel(text, parent);
    heading->setObjectName(QStringLiteral("heading"));
    QFont font = heading->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + kHeadingGrowth);
    heading->setFont(font);
    return heading;
}

QFrame* Rule(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    return rule;
}

/// The dialog's frame: the program's icon (its parent's) beside a column, OK below.
QVBoxLayout* Frame(QDialog& dialog, QWidget* parent) {
    auto* outer = new QVBoxLayout(&dialog);
    auto* row = new QHBoxLayout();
    outer->addLayout(row);
    // Without a parent or an icon the row holds the column alone, which then gets the full width.
    if (parent != nullptr && !parent->windowIcon().isNull()) {
        auto* icon = new QLabel(&dialog);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(parent->windowIcon().pixmap(kIconSize, kIconSize));
        icon->setAlignment(Qt::AlignTop);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addSpacing(12);
    }
    auto* column = new QVBoxLayout();
    row->addLayout(column, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    outer->addWidget(buttons);
    dialog.setFixedWidth(kDialogWidth);
    return column;
}

/// The file list: its first line as a label, then one row per file, name and version in columns.
void AddFileVersions(QVBoxLayout* column, const std::string& text, QWidget* parent) {
    const std::vector<std::string> lines = LinesOf(text);
    // An empty text has no heading line, and front() below needs one.
    if (lines.empty()) {
        return;
    }
    column->addWidget(Label(lines.front(), "fileVersionsHeading", parent));
    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("fileVersions"));
    grid->setHorizontalSpacing(24);
    grid->setContentsMargins(12, 0, 0, 0);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // A line without a tab goes whole into the first column, since substr up to npos takes
        // everything, and its version cell stays empty.
        const std::size_t tab = lines[i].find('\t');
        const int row = static_cast<int>(i) - 1;
        grid->addWidget(Label(lines[i].substr(0, tab), "fileName", parent), row, 0);
        if (tab != std::string::npos) {
            grid->addWidget(Label(lines[i].substr(tab + 1), "fileVersion", parent), row, 1);
        }
    }
    // Column 2 holds nothing and takes the spare width, which keeps the versions close to their
    // names.
    grid->setColumnStretch(2, 1);
    column->addLayout(grid);
}

} // namespace

extern "C" {

DORSK_EXPORT void setmainwindow(void* window) {
    const std::lock_guard<std::mutex> lock(State().mutex);
    State().mainWindow = window;
}

DORSK_EXPORT int32_t vandre_checkupdate_ex(int32_t /*product*/, int32_t /*flags*/) {
    // No update server exists for this program: there is never an update to find.
    return 0;
}

DORSK_EXPORT int32_t vandre_showdlg(int32_t /*product*/, void* window) {
    if (!CanShowDialogs()) {
        return -1;
    }
    QWidget* parent = ParentOf(window);
    // The dialog lives on the stack: exec() blocks until it is closed, and the widgets parented to
    // it are destroyed with it on return.
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("FreeOnlineUpdate"));
    dialog.setWindowTitle(QStringLiteral("Free Online Update"));
    QVBoxLayout* column = Frame(dialog, parent);
    column->addWidget(
        Heading(QStringLiteral("varnel %1").arg(QString::fromLatin1(platform::VarnelVersion())), &dialog));
    auto* text = new QLabel(QStringLiteral("This version of varnel does not look for updates online: it "
                                           "opens no connection and downloads nothing.\n\n"
                                           "An update you have received as a folder is installed with the "
                                           "program vandre, which also undoes it; the README says how."),
                            &dialog);
    text->setObjectName(QStringLiteral("explanation"));
    // The dialog's width is fixed, so the long sentences have to wrap.
    text->setWordWrap(true);
    column->addWidget(text);
    dialog.exec();
    return 0;
}

DORSK_EXPORT void info_setcopyrighttext(const char* text) {
    const std::lock_guard<std::mutex> lock(State().mutex);
    State().copyright = TextOf(text);
}

DORSK_EXPORT void info_setcopyrightex1(const char* text) {
    const std::lock_guard<std::mutex> lock(State().mutex);
    State().copyright2 = TextOf(text);
}

DORSK_EXPORT void info_setfileversionstext(const char* text) {
    const std::lock_guard<std::mutex> lock(State().mutex);
    State().fileVersions = TextOf(text);
}

DORSK_EXPORT void showinfobox(const char* title, const char* authors, void* window) {
    if (!CanShowDialogs()) {
        return;
    }
    std::string copyright;
    std::string copyright2;
    std::string fileVersions;
    {
        // The texts are copied inside this block so that the lock is released before ParentOf,
        // which may take it again, and before exec(), during which a setter would otherwise wait
        // until the box is closed.
        const std::lock_guard<std::mutex> lock(State().mutex);
        copyright = State().copyright;
        copyright2 = State().copyright2;
        fileVersions = State().fileVersions;
    }
    QWidget* parent = ParentOf(window);
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("InfoBox"));
    const QString caption = QString::fromStdString(TextOf(title));
    dialog.setWindowTitle(caption);
    QVBoxLayout* column = Frame(dialog, parent);
    column->addWidget(Heading(caption, &dialog));
    column->addWidget(Label(copyright, "copyright", &dialog));
    // The second line is optional; skipping the label when it is empty avoids a blank row.
    if (!copyright2.empty()) {
        column->addWidget(Label(copyright2, "copyright2", &dialog));
    }
    column->addWidget(Rule(&dialog));
    AddFileVersions(column, fileVersions, &dialog);
    column->addWidget(Rule(&dialog));
    QLabel* credits = Label(TextOf(authors), "authors", &dialog);
    credits->setWordWrap(true);
    column->addWidget(credits);
    dialog.exec();
}

} // extern "C"
