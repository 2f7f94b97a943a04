#pragma once

// What jungle vision saw, for the user or a supporter: at most every 20 seconds the
// analysed minimap picture is saved with a square drawn round each analysed camp patch,
// coloured by its verdict, as "jungle-vision-debug.png" beside the structured log, where
// the log export picks it up. Each write replaces the file through
// `vedaziv::files::replaceFile`, so a reader never sees half a picture, and a write that
// fails (a full disk) keeps the last picture whole and is logged with its reason. The decision (write) is made on the main
// thread; the drawing and the file (writeFile) may run on any thread, one write at a time.

#include <filesystem>
#include <optional>
#include <vector>

#include <QColor>
#include <QPointF>

#include "VedaZiv/Support/Cancellation.h"
#include "VedaZiv/Support/Files.h"
#include "app/core/async/Scheduler.h"
#include "app/junglevision/MinimapPixelBuffer.h"

namespace lumarok {

class JungleVisionDebugSnapshot final {
public:
    enum class Verdict {
        iconPresent, // the patch analysis found the camp icon
        noIcon,      // a readable patch without the icon
        skipped,     // an occluded or unreadable patch
    };

    struct Marker {
        QPointF normalizedCenter; // the camp's minimap point, 0...1, origin top left
        double patchRatio = 0;    // the patch's side as a share of the picture's width
        Verdict verdict = Verdict::noIcon;
    };

    static constexpr std::chrono::seconds pause{20};

    // "jungle-vision-debug.png" in the structured log's folder.
    static std::filesystem::path fileURL();
    // Green, red and yellow.
    static QColor strokeColour(Verdict verdict);

    // Writes to the given file; the pause runs on the scheduler's clock.
    explicit JungleVisionDebugSnapshot(std::filesystem::path file = fileURL(), Scheduler& clock = Scheduler::main());

    // Saves the picture with the markers unless the last write began less than 20 s ago.
    // A write that fails still starts the pause. Reports nothing; the buffer stays as it is.
    void write(const MinimapPixelBuffer& buffer, const std::vector<Marker>& markers);

    // The decision of write alone: true, and the pause starts, when a write is due now.
    bool claimWrite();
    // The drawing and saving of write, on any thread. Writes run one at a time; a write
    // whose token has fired before it got its turn writes nothing, so a later picture is
    // never replaced by an earlier one that was called off. `calls` are the file's system
    // calls (a test's may fail).
    static void writeFile(const std::filesystem::path& file, const MinimapPixelBuffer& buffer,
                          const std::vector<Marker>& markers, const vedaziv::CancelToken& cancel = {},
                          const vedaziv::files::FileWriteCalls& calls = {});

    // When the last write began.
    std::optional<Scheduler::TimePoint> lastWrittenAt() const { return lastWrittenAt_; }
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    Scheduler& clock_;
    std::optional<Scheduler::TimePoint> lastWrittenAt_;
};

} // namespace lumarok
