#include "app/core/BoundedTextEdit.h"

#include <algorithm>

#include "app/core/UserPerceivedText.h"

namespace lumarok {

QString keptEdit(const QString& before, const QString& after, std::size_t count)
{
    if (!longerThanUserPerceivedCharacters(after, count))
        return after;
    // The parts both texts share, never ending or starting inside a surrogate pair.
    const qsizetype most = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < most && before.at(head) == after.at(head))
        ++head;
    if (head > 0 && after.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = 0;
    while (tail < most - head && before.at(before.size() - 1 - tail) == after.at(after.size() - 1 - tail))
        ++tail;
    if (tail > 0 && after.at(after.size() - tail).isLowSurrogate())
        --tail;
    const QString start = after.left(head);
    const QString end = after.right(tail);
    const QString inserted = after.mid(head, after.size() - head - tail);
    const auto fits = [&](const QString& piece) {
        return !longerThanUserPerceivedCharacters(start + piece + end, count);
    };
    // A text past the bound without the edit, or one the edit put in whole: the text's
    // own cut.
    if (!fits(QString()) || (start.isEmpty() && end.isEmpty()))
        return prefixOfUserPerceivedCharacters(after, count);
    // The most whole characters of what was put in that still fit: at most the bound. A
    // piece beside other text is cut before a character past its size.
    std::size_t fitting = 0;
    std::size_t tooMany = count + 1;
    while (tooMany - fitting > 1) {
        const std::size_t middle = fitting + (tooMany - fitting) / 2;
        if (fits(prefixOfWholeUserPerceivedCharacters(inserted, middle)))
            fitting = middle;
        else
            tooMany = middle;
    }
    return start + prefixOfWholeUserPerceivedCharacters(inserted, fitting) + end;
}

} // namespace lumarok
