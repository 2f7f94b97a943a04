#include <cctype>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "app/junglevision/JungleCampVisionDetector.h"

using namespace lumarok;
using vedaziv::JungleCamp;
using Detector = JungleCampVisionDetector;

namespace {

// A frame sequence in a small notation. Each letter is one frame, one game second after
// the one before; "@<seconds>" sets the time of the next frame; spaces are ignored.
//   I  icon present, no neutral pixels     i  icon present with neutral pixels
//   x  clear miss (readable, no icon)      d  dim miss (partly dark)
//   D  dim miss (mostly dark)              l  no icon, but likely
//   n  miss with neutral pixels            O  occluded     U  unreadable
// The result lists the events as "A@<time>" (seen alive) and "C@<time>" (cleared),
// then the final state: "alive", "unknown" or "cooldown@<time>".
std::string run(JungleCamp camp, const std::string& frames)
{
    Detector detector(camp);
    std::ostringstream out;
    double time = 0;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const char letter = frames[i];
        if (letter == ' ')
            continue;
        if (letter == '@') {
            std::size_t length = 0;
            time = std::stod(frames.substr(i + 1), &length);
            i += length;
            continue;
        }
        PatchAnalysis a;
        switch (letter) {
        case 'I': a.iconPresent = a.iconLikely = true; break;
        case 'i': a.iconPresent = a.iconLikely = a.hasNeutralPixels = true; break;
        case 'x': break;
        case 'd': a.partlyDark = true; break;
        case 'D': a.mostlyDark = true; break;
        case 'l': a.iconLikely = true; break;
        case 'n': a.hasNeutralPixels = true; break;
        case 'O': a.occluded = a.iconLikely = true; break;
        case 'U': a.unreadable = a.hasNeutralPixels = true; break;
        default: ADD_FAILURE() << "unknown frame " << letter; break;
        }
        if (const auto event = detector.observe(a, time))
            out << (*event == Detector::Event::seenAlive ? "A@" : "C@") << time << ' ';
        time += 1;
    }
    switch (detector.state().kind()) {
    case Detector::State::alive: out << "alive"; break;
    case Detector::State::unknown: out << "unknown"; break;
    case Detector::State::cooldown: out << "cooldown@" << *detector.state().reportedAt(); break;
    }
    return out.str();
}

} // namespace

TEST(JungleCampVisionDetector, FrameSequences)
{
    struct Case {
        const char* name;
        JungleCamp camp;
        const char* frames;
        const char* result;
    };
    const Case cases[] = {
        // The gate: gromp counts from game time 70.0 on.
        {"before the gate", JungleCamp::gromp, "@69.9 I @69.9 I @69.9 I @69.9 I @69.9 I @69.9 I", "unknown"},
        {"at the gate", JungleCamp::gromp, "@70 III", "A@72 alive"},
        {"scuttler's gate", JungleCamp::scuttler, "@175 IIIIII", "A@180 alive"},
        // Three clean icon frames, or six with neutral pixels.
        {"three clean", JungleCamp::raptors, "@100 III", "A@102 alive"},
        {"five with neutral", JungleCamp::raptors, "@100 iiiii", "unknown"},
        {"six with neutral", JungleCamp::raptors, "@100 iiiiii", "A@105 alive"},
        {"clean ones among neutral", JungleCamp::raptors, "@100 iIiI iI", "A@105 alive"},
        // An occluded frame starts the count again; an unreadable one leaves it.
        {"occluded between", JungleCamp::krugs, "@100 II O II", "unknown"},
        {"occluded, then three", JungleCamp::krugs, "@100 II O III", "A@105 alive"},
        {"unreadable between", JungleCamp::krugs, "@100 II U I", "A@103 alive"},
        {"a miss between", JungleCamp::krugs, "@100 II x II", "unknown"},
        // Misses: four clear (weight 2) or eight dim (weight 1) against a limit of 8.
        {"three clear misses", JungleCamp::redBrambleback, "@100 III xxx", "A@102 alive"},
        {"four clear misses", JungleCamp::redBrambleback, "@100 III xxxx", "A@102 C@106 cooldown@106"},
        {"seven dim misses", JungleCamp::redBrambleback, "@100 III dddDddd", "A@102 alive"},
        {"eight dim misses", JungleCamp::redBrambleback, "@100 III dddDdddD", "A@102 C@110 cooldown@110"},
        {"scuttler: eight clear", JungleCamp::scuttler, "@200 III xxxxxxxx", "A@202 C@210 cooldown@210"},
        {"scuttler: seven clear", JungleCamp::scuttler, "@200 III xxxxxxx", "A@202 alive"},
        {"scuttler: sixteen dim", JungleCamp::scuttler, "@200 III dddddddd dddddddd", "A@202 C@218 cooldown@218"},
        {"scuttler: fifteen dim", JungleCamp::scuttler, "@200 III dddddddd ddddddd", "A@202 alive"},
        // Misses with neutral pixels are not counted and reset nothing; a likely icon
        // resets the weight.
        {"neutral misses", JungleCamp::murkWolves, "@100 III xxx n x", "A@102 C@107 cooldown@107"},
        {"likely icon", JungleCamp::murkWolves, "@100 III xxx l xxx", "A@102 alive"},
        {"unknown camps are never cleared", JungleCamp::murkWolves, "@100 xxxxxxxxxx", "unknown"},
        // A disappearance noticed within 20 counted misses of the last sighting is
        // reported; one noticed later is not.
        {"20 misses since the sighting", JungleCamp::gromp, "@100 III xxxl xxxl xxxl xxxl xxxl xl xxxx",
         "A@102 C@128 cooldown@128"},
        {"21 misses since the sighting", JungleCamp::gromp, "@100 III xxxl xxxl xxxl xxxl xxxl xxl xxxx",
         "A@102 unknown"},
        // The cooldown of gromp cleared at 100 ends on the first counted miss at 240.
        {"cooldown to 239", JungleCamp::gromp, "@94 III xxxx @239 x", "A@96 C@100 cooldown@100"},
        {"cooldown at 240, neutral or likely", JungleCamp::gromp, "@94 III xxxx @240 n @240 l", "A@96 C@100 cooldown@100"},
        {"cooldown runs out at 240", JungleCamp::gromp, "@94 III xxxx @240 x", "A@96 C@100 unknown"},
        {"respawn seen during cooldown", JungleCamp::gromp, "@94 III xxxx @230 III", "A@96 C@100 A@232 alive"},
        // An alive camp seeing its icon again reports nothing more.
        {"no second sighting", JungleCamp::blueSentinel, "@100 III III iii", "A@102 alive"},
        {"sighting after a likely miss", JungleCamp::blueSentinel, "@100 III x l x III", "A@102 alive"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.camp, c.frames), c.result) << c.name << ": " << c.frames;
}

TEST(JungleCampVisionDetector, CampConstants)
{
    for (const auto camp : JungleCamp::allCases()) {
        // The gate lies 3 s after the first spawn; the respawn is the camp's own.
        EXPECT_DOUBLE_EQ(Detector::gateSeconds(camp), camp.firstSpawnSeconds() + 3) << camp.rawValue();
        EXPECT_DOUBLE_EQ(Detector::respawnSeconds(camp), camp.respawnSeconds()) << camp.rawValue();
        EXPECT_EQ(Detector::missLimit(camp), camp == JungleCamp::scuttler ? 16 : 8) << camp.rawValue();
    }
}

TEST(JungleCampVisionDetector, CountersOfALikelyInterruption)
{
    Detector detector(JungleCamp::raptors);
    PatchAnalysis icon;
    icon.iconPresent = icon.iconLikely = true;
    for (double t = 100; t < 103; ++t)
        detector.observe(icon, t);
    detector.observe(PatchAnalysis{}, 103);
    detector.observe(PatchAnalysis{}, 104);
    EXPECT_EQ((std::pair{detector.missWeight(), detector.witnessAgeTicks()}), (std::pair{4, 2}));
    PatchAnalysis likely;
    likely.iconLikely = true;
    detector.observe(likely, 105);
    EXPECT_EQ((std::pair{detector.missWeight(), detector.witnessAgeTicks()}), (std::pair{0, 2}));
}
