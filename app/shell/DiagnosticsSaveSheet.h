#pragma once

// The state of the diagnostics export's save sheet (app/qml/shell/DiagnosticsSaveSheet.qml),
// the application's own, so a typed name saves the same on every desktop: the folder
// shown with its folders and ZIP archives, the proposed name, and the answer to a Save.
//
// A Save turns the typed name into the archive's file name
// (`LumarokLogExporter::archiveFileName`: ".zip" added unless it ends so) and looks at
// what stands there: nothing, and the sheet closes with `chosen`; a file, and the sheet
// asks whether to replace it (`pendingReplacement`; only a yes chooses it); a folder, a
// name that names no file, one that would name a hidden file or one longer than the
// folder's file system allows, and the sheet stays open with the typed name and the
// reason in one line (`problemKey` with `problemArgument`, read through the catalog by
// the view), which also goes to the log. Only Cancel closes it without a choice. The
// question goes with any other step: opening, another folder, a new Save, closing.
//
// Listing a folder (with its file system's longest name) and looking at a name run on
// the background runner; the newest listing wins. Opening shows the given folder, else
// the documents folder, else home. Main thread.

#include <climits>
#include <cstddef>
#include <optional>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "app/core/async/BackgroundRunner.h"

namespace lumarok {

class DiagnosticsSaveSheet : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)
    Q_PROPERTY(QString proposedName READ proposedName NOTIFY isOpenChanged)
    Q_PROPERTY(QString folder READ folder NOTIFY folderChanged)
    // The folder's entries, folders first: maps with "name" and "isFolder".
    Q_PROPERTY(QVariantList entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool isListing READ isListing NOTIFY entriesChanged)
    Q_PROPERTY(bool folderUnreadable READ folderUnreadable NOTIFY entriesChanged)
    // True while a Save looks at its name; the sheet's buttons wait.
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(QString problemKey READ problemKey NOTIFY problemChanged)
    Q_PROPERTY(QString problemArgument READ problemArgument NOTIFY problemChanged)
    // The file name the sheet asks about replacing; empty when it asks nothing.
    Q_PROPERTY(QString pendingReplacement READ pendingReplacement NOTIFY pendingReplacementChanged)

public:
    explicit DiagnosticsSaveSheet(QObject* parent = nullptr);
    ~DiagnosticsSaveSheet() override;

    // Absent: the shared runner.
    void setRunner(BackgroundRunner* runner) { runner_ = runner; }

    bool isOpen() const { return isOpen_; }
    QString proposedName() const { return proposedName_; }
    QString folder() const { return folder_; }
    QVariantList entries() const { return entries_; }
    bool isListing() const { return isListing_; }
    bool folderUnreadable() const { return folderUnreadable_; }
    bool isChecking() const { return isChecking_; }
    QString problemKey() const { return problemKey_; }
    QString problemArgument() const { return problemArgument_; }
    QString pendingReplacement() const { return pendingReplacement_; }

    // Opens the sheet on the folder (when it is one, else the documents folder, else
    // home), proposing the name.
    void open(const QString& folder, const QString& proposedName);
    // Opens the sheet on the folder with the file's name, asking at once whether to
    // replace that file (a file that came there after a Save had found the name free).
    void askToReplace(const QString& folder, const QString& fileName);

    // The archive's file name for a typed name, empty when it names no file.
    Q_INVOKABLE QString archiveName(const QString& typedName) const;
    // The text on one line, as every name field takes it (`oneLineName`): each run of
    // line breaks and other control characters becomes one space.
    Q_INVOKABLE static QString oneLine(const QString& text);
    Q_INVOKABLE void enterFolder(const QString& name);
    Q_INVOKABLE void goUp();
    Q_INVOKABLE void save(const QString& typedName);
    Q_INVOKABLE void replaceConfirmed();
    Q_INVOKABLE void replaceDeclined();
    Q_INVOKABLE void cancel();

    // What stands at a path, as a Save sees it (a link counts as what it points to,
    // and a link to nothing as a file).
    enum class Occupant { nothing, file, folder };
    static Occupant occupantAt(const QString& path);

signals:
    void isOpenChanged();
    void folderChanged();
    void entriesChanged();
    void isCheckingChanged();
    void problemChanged();
    void pendingReplacementChanged();
    // The sheet closed with this file; `replaceExisting` when the user agreed to replace
    // the file there.
    void chosen(const QString& file, bool replaceExisting);
    void cancelled();

private:
    struct Listing;
    BackgroundRunner& runner() const;
    void show(const QString& folder, const QString& proposedName, bool fallBack);
    void list(const QString& folder, bool fallBack);
    void setProblem(const QString& key, const QString& argument);
    void setPendingReplacement(const QString& fileName);
    void close();
    void setChecking(bool checking);

    QPointer<BackgroundRunner> runner_;
    bool isOpen_ = false;
    QString proposedName_;
    QString folder_;
    QVariantList entries_;
    bool folderUnreadable_ = false;
    // The most bytes of one file name in the folder shown.
    std::size_t longestName_ = NAME_MAX;
    bool isListing_ = false;
    bool isChecking_ = false;
    QString problemKey_;
    QString problemArgument_;
    QString pendingReplacement_;
    TaskHandle listing_;
    TaskHandle checking_;
};

} // namespace lumarok
