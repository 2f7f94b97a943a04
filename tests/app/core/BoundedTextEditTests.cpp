// The one rule of a bounded field's edit (keptEdit), over a bound of 5 characters: the
// edit whole when it keeps the bound; else of what it put in only the whole characters
// that fit, the rest of the text as it was.

#include <gtest/gtest.h>

#include "app/core/BoundedTextEdit.h"
#include "app/core/UserPerceivedText.h"
#include "tests/support/QtPrinting.h"

using namespace lumarok;

TEST(BoundedTextEdit, AnEditPastTheBoundKeepsWhatFitsOfWhatItPutIn)
{
    const QString accent = QStringLiteral("e\u0301");
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    // One character of 32 code points: a letter and 31 combining marks.
    const QString wide = "K" + QString(31, QChar(0x0301));
    const struct {
        const char* what;
        QString before;
        QString after;
        QString kept;
    } cases[] = {
        {"typed within the bound", "abc", "abcd", "abcd"},
        {"typed at the end at the bound", "abcde", "abcdeX", "abcde"},
        {"typed in the middle at the bound", "abcde", "abXcde", "abcde"},
        {"typed over a selection", "abcde", "aXde", "aXde"},
        {"a paste longer than the room", "abc", "a12345bc", "a12bc"},
        {"a paste replacing a selection", "abcde", "a1234e", "a123e"},
        {"a paste of wide characters cut between them", "abc", "ab" + flag + flag + "c", "ab" + flag + flag + "c"},
        {"a paste of three flags into room for two", "abc", "ab" + flag + flag + flag + "c", "ab" + flag + flag + "c"},
        {"a combining mark at the bound joins its letter", "abcde", "abcd" + accent, "abcd" + accent},
        {"accented letters cut whole", "abc", "a" + accent + accent + accent + "bc", "a" + accent + accent + "bc"},
        {"a stored text past the bound is cut to it", "abcdefgh", "abcdefghX", "abcde"},
        {"one character larger than the ceiling", "", "K" + QString(500, QChar(0x0301)), "K\u2026"},
        // A character past its size beside other text is left out; only the whole text's first
        // character keeps its base and "…".
        {"a paste of one character past its size at the end", "Co", "Co" + wide, "Co"},
        {"a paste of one character past its size in the middle", "Co", "C" + wide + "o", "Co"},
        {"a paste of one character past its size at the start", "Co", wide + "Co", "Co"},
        {"a paste of one character past its size over the whole text", "Co", wide, "K\u2026"},
        {"a paste cut before one character past its size", "Co", "C" + accent + wide + "o", "C" + accent + "o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(keptEdit(c.before, c.after, 5), c.kept);
    }
}
