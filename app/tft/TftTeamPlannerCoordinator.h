#pragma once

// The TFT page's side of the League client's team planner: the writes into it, one at a
// time, and the two lines that say how they went (the import line's planner part and the
// loaded set's line), and the look for a load cut short at the start.
//
// A main-thread QObject. The bridge's calls run on the BackgroundRunner; their continuations
// belong to this object. The import coordinator owns one and starts the writes its
// activations and imports make; the library screen reads the lines.

#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>

#include "app/tft/LeagueTftTeamPlannerImportService.h"
#include "app/tft/TftCompModel.h"
#include "app/ui/LumarokAsyncUIState.h"

namespace lumarok {

class BackgroundRunner;
class TftCompStore;

// What the team planner's line names beside its state: the loaded set (as its card names
// it) and, for one composition's write, that composition; for a set's write, how many of
// its compositions there were and were written, and the names of those it could not
// write (no unit the planner knows) and of those the League client refused, each bounded
// as shown.
struct TftTeamPlannerLine {
    std::string setName;
    std::string compName;
    std::size_t compCount = 0;
    std::size_t sentCount = 0;
    std::vector<std::string> skippedNames;
    std::vector<std::string> refusedNames;
    // The file name the damaged record of the application's planner teams was kept aside as
    // during this write; empty when it was not.
    std::string recordKeptAside = {};
    friend bool operator==(const TftTeamPlannerLine&, const TftTeamPlannerLine&) = default;
};

class TftTeamPlannerCoordinator final : public QObject {
    Q_OBJECT

public:
    struct Collaborators {
        std::shared_ptr<TftCompStore> store;
        BackgroundRunner* runner = nullptr;
        std::shared_ptr<const LeagueTftTeamPlannerImportService> importer;
        // The id of the set loaded for the overlay (the import coordinator's activeSetId).
        std::function<std::optional<std::string>()> loadedSetId;
    };

    explicit TftTeamPlannerCoordinator(Collaborators collaborators, QObject* parent = nullptr);
    ~TftTeamPlannerCoordinator() override;

    static constexpr const char* teamPlannerLoadCutShort = "tft.library.planner.load_cut_short";
    static constexpr const char* teamPlannerNotAllWritten = "tft.library.planner.not_all_written";
    // The set's line when the signed-in account's planner holds none of the application's
    // teams of the loaded set's planner set: the set is not in it yet, and "Laden" writes it.
    static constexpr const char* teamPlannerNotInAccount = "tft.library.planner.not_in_account";
    // The set's line when the signed-in account's planner holds the loaded set as it was
    // loaded there, and the set changed since (a composition added, removed or renamed, or
    // its units changed): "Neu laden" writes it as it is now.
    static constexpr const char* teamPlannerChangedSinceLoad = "tft.library.planner.changed_since_load";
    // The reason of a single write that ended because the client signed in to another
    // account meanwhile (a set's write says teamPlannerLoadCutShort).
    static constexpr const char* teamPlannerAccountChanged = "tft.library.planner.account_changed";

    // Looks in the background, once the signed-in account is known (followAccount), at what
    // the account's planner holds of the loaded set, and says it on the set's line (below).
    // The application calls it once after the import coordinator's startUp.
    void lookForCutShortLoad();
    // The League account (puuid) the League client is signed in to, as the application
    // learns it; empty: none is known now (the client is gone or signed out), which leaves
    // the line as it is, and the next account named is looked at even when it is the same.
    // At a change to another account, at the start and whenever the loaded set changes
    // (loadedSetChanged), the set's line says what the account's planner holds of the loaded
    // set as it is now, from the record of the application's planner teams and the sets last
    // written there (TftPlannerWrittenSets): a load cut short there (failed
    // teamPlannerLoadCutShort); the set's last write there, of its compositions as they are
    // now (what that write said: success, or teamPlannerNotAllWritten naming what it left
    // out); the set written there but changed since (teamPlannerChangedSinceLoad); another
    // set written there last, or no team of the application's there
    // (teamPlannerNotInAccount); else, teams there of which nothing tells the set, nothing.
    void followAccount(const QString& puuid);
    const std::optional<std::string>& followedAccount() const { return account_; }
    // The loaded set's compositions changed (or another set was loaded): its line is made again.
    void loadedSetChanged();
    // The set's line says the loaded set is not in the signed-in account's planner.
    bool loadedSetNotInPlanner() const;
    // The set's line is a notice rather than an outcome: the loaded set is not in the
    // account's planner, or changed since it was loaded there.
    bool setWriteIsNotice() const;

    // The League client's team planner after the set activation, the import into the
    // loaded set, or the team-planner code's own write of a code imported into another set,
    // whose success the import line shows: loading while the set or the composition
    // is written, success once it is, failed with a message (a catalog key, or a finished
    // text) when it could not be, and failed with teamPlannerNotAllWritten when a set's
    // write left compositions out; idle once the import line shows anything else
    // (importLineChanged). `teamPlannerLine` names what was written; `teamPlannerSetName`
    // is its set's name.
    const LumarokAsyncUIState& teamPlannerState() const { return teamPlannerState_; }
    const TftTeamPlannerLine& teamPlannerLine() const { return teamPlannerLine_; }
    const std::string& teamPlannerSetName() const { return teamPlannerLine_.setName; }
    // The set's line: the last set write into the team planner that ended (an activation's
    // push, as teamPlannerState and teamPlannerLine said or would have said it, or an
    // import's write of the loaded set, counted over the whole set: how many of its
    // compositions the client took, and which it left out or refused), whatever the import
    // line shows since, or what followAccount says of the account's planner; idle before
    // either and once its set is forgotten, also when the set went while its write ran. A
    // set write that ends on another account than the followed one makes that account the
    // followed one at once. A failure that knew no account (no client, signed out) is said
    // when it ends and kept for no account: the next look says what the planner holds. Only
    // the next set write's end or a look replaces it, whatever import or single write ends
    // meanwhile. `setWriteOnImportLine` tells that
    // teamPlannerState still shows that very write (an activation's, its round the latest),
    // so the import line says it already.
    const LumarokAsyncUIState& setWriteState() const { return setWrite_.state; }
    const TftTeamPlannerLine& setWriteLine() const { return setWrite_.line; }
    bool setWriteOnImportLine() const { return setWrite_.onImportLine; }

    // The writes the import line reports, each in a round of its own taken now (after the
    // import line's success was set):
    // the activated set, all its compositions as the planner's teams of their set;
    void writeActivatedSet(const TftLocalSet& set);
    // an import into the loaded set `setId`: the set written anew with the composition (as
    // stored), so each of its compositions keeps a team of its own;
    void writeImportIntoLoadedSet(const TftCompSnapshot& comp, const std::string& setId);
    // a team-planner code's own team, for a code stored as `stored` in the set `setId` that
    // is not loaded: named after the composition, its outcome on the import line.
    void writeCodeTeam(LeagueTftTeamPlannerImportService::CodeRead read, const TftCompSnapshot& stored,
                       const std::string& setId);
    // The import line shows something else: the planner's outcome belonged to what it showed.
    void importLineChanged();
    // The set was deleted: the set's line that names it goes with it.
    void forgetSet(const std::string& setId);

    // Planner pushes run one at a time: a set push replaces any push still waiting but a
    // team-planner code's own write, a composition push waits its turn. `done` runs when
    // this push ended or was replaced. Neither reports on a line: only the writes above do.
    void pushSetToTeamPlanner(std::vector<TftCompSnapshot> comps, std::function<void()> done = {});
    void pushCompToTeamPlanner(TftCompSnapshot comp, std::function<void()> done = {});

signals:
    void teamPlannerStateChanged();
    void setWriteStateChanged();
    // The followed account changed to another (also at once, by a set write that went to
    // another), or came back after none was known: what the import line says of the planner
    // belonged to the moment before.
    void accountSwitched();

private:
    struct PlannerPush {
        bool isSet = false;
        std::vector<TftCompSnapshot> comps;
        // An import into the loaded set: the set's compositions, the import's among them,
        // written anew (comps holds the import's alone).
        std::vector<TftCompSnapshot> loadedSet;
        // A team-planner code's own write, for a code imported into a set not loaded.
        std::optional<LeagueTftTeamPlannerImportService::CodeRead> code;
        std::function<void()> done;
        // The activation's or import's round whose teamPlannerState this push reports.
        std::optional<std::uint64_t> reportsFor;
        // What a reporting push's line names, and the set's id, as they were when it was
        // queued: the line outlives its round on the set's line.
        TftTeamPlannerLine line = {};
        std::string lineSetId = {};
        // The account the write went to (its answer's), or, when that account changed under
        // it, the one it began on (`accountChangedUnder`).
        std::optional<std::string> account = {};
        bool accountChangedUnder = false;
    };
    void queueSetPush(std::vector<TftCompSnapshot> comps, std::optional<std::uint64_t> reportsFor,
                      const std::string& lineSetId, std::function<void()> done);
    void queuePlannerPush(PlannerPush push, const std::string& lineSetId = {});
    void setTeamPlannerState(const LumarokAsyncUIState& state, TftTeamPlannerLine line = {});
    // A push's outcome: on the import line while its round is the latest, and on the set's
    // line when it wrote a set.
    void reportPlannerPush(const PlannerPush& push, const LumarokAsyncUIState& state, TftTeamPlannerLine line);
    // The set's line after a reporting write of a whole set, while its set is stored;
    // `onImportLine`: the import line says that very write.
    void reportSetWrite(const PlannerPush& push, const LumarokAsyncUIState& state, TftTeamPlannerLine line,
                        bool onImportLine);
    // An import's write of the loaded set (writesLoadedSet), on the set's line as a write
    // of the whole set: how many of its compositions the client took, which it left out
    // and refused, or why it took none.
    void reportLoadedSetWrite(const PlannerPush& push, const LeagueTftTeamPlannerImportService::SetWrite& written);
    void reportLoadedSetWriteFailure(const PlannerPush& push, const std::exception_ptr& error);
    // An import into the loaded set that writes the whole set anew (a set write), rather
    // than its composition alone.
    static bool writesLoadedSet(const PlannerPush& push);
    void startNextPlannerPush();
    // Reads the record and the written sets for the followed account and the loaded set,
    // then sets the set's line as followAccount says.
    void lookAtRecordForAccount();

    std::shared_ptr<TftCompStore> store_;
    BackgroundRunner* runner_;
    std::shared_ptr<const LeagueTftTeamPlannerImportService> importer_;
    std::function<std::optional<std::string>()> loadedSetId_;

    LumarokAsyncUIState teamPlannerState_;
    // Counts the activations, the imports into the loaded set and the import line's changes:
    // a push reports only while its activation or import is the latest and its success
    // still shows.
    std::uint64_t plannerReportRound_ = 0;
    TftTeamPlannerLine teamPlannerLine_;
    // The last set write that ended, with its set's id, and whether teamPlannerState shows
    // it (no change of teamPlannerState since it ended).
    struct SetWriteReport {
        LumarokAsyncUIState state;
        TftTeamPlannerLine line;
        std::string setId;
        bool onImportLine = false;
    };
    SetWriteReport setWrite_;
    std::optional<std::string> account_;
    // No account is known now (followAccount("")): the next one named is looked at.
    bool accountUnknown_ = false;
    // Counts the set writes that said the followed account's line: a look that a write
    // overtook is not needed when one did.
    std::uint64_t setWritesSaid_ = 0;
    // The start's look waits for the account.
    bool startLookPending_ = false;
    // A look that writes overtook, or a set write that went to another account than the
    // followed one: the followed account's line is looked at again once the writes end.
    bool lookAfterPushes_ = false;

    std::deque<PlannerPush> plannerQueue_;
    bool plannerPushRunning_ = false;
    // Counts the planner pushes started: a look for a cut-short load that a push overtook
    // says nothing.
    std::uint64_t plannerPushesStarted_ = 0;
};

} // namespace lumarok
