/*
 * Turns the library text into builds and reports how much of it was readable. A normal parse is
 * tried first; only when it fails does a SAX reader go over the same text and collect the array
 * elements completed before the break. Both paths end in one list of JSON records, which are
 * decoded one at a time so that a bad record costs only itself. The shape tells the caller whether
 * the builds are all that the text held.
 */
#include "app/builds/LeagueBuildLibraryFile.h"

#include <string>
#include <utility>

#include "VedaZiv/Support/Json.h"

namespace lumarok {

namespace json = vedaziv::json;

namespace {

// Collects the complete elements of a top-level array until the text ends or breaks.
class TopLevelElements final : public nlohmann::json_sax<json::Json> {
public:
    std::vector<json::Json> elements;
    bool sawArray = false;
    // Set when the text begins with an object or a scalar, which also stops the parse.
    bool sawOtherValue = false;

    bool null() override { return add(nullptr); }
    bool boolean(bool value) override { return add(value); }
    bool number_integer(number_integer_t value) override { return add(value); }
    bool number_unsigned(number_unsigned_t value) override { return add(value); }
    bool number_float(number_float_t value, const string_t&) override { return add(value); }
    bool string(string_t& value) override { return add(std::move(value)); }
    bool binary(binary_t& value) override { return add(json::Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return open(json::Json::object()); }
    bool key(string_t& value) override
    {
        // open() pushes a key slot for arrays as well, so the back of keys_ belongs to the
        // innermost container.
        keys_.back() = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override
    {
        // The outermost array is only noted and never pushed, so its elements meet an empty open_
        // in add(). In [[1]] the inner array is opened as a container and becomes an element.
        if (!sawArray && open_.empty() && !sawOtherValue) {
            sawArray = true;
            return true;
        }
        return open(json::Json::array());
    }
    bool end_array() override { return close(); }

    // Stops the parse but leaves the finished elements in place; containers still in open_ are
    // incomplete and are never added.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    // Puts a finished value where it belongs: into the element list, the enclosing array, or the
    // enclosing object under its last key. A repeated key overwrites the earlier value.
    bool add(json::Json value)
    {
        if (open_.empty()) {
            if (!sawArray) {
                sawOtherValue = true;
                return false;
            }
            elements.push_back(std::move(value));
        } else if (open_.back().is_array()) {
            open_.back().push_back(std::move(value));
        } else {
            open_.back()[keys_.back()] = std::move(value);
        }
        return true;
    }
    bool open(json::Json container)
    {
        if (open_.empty() && !sawArray) {
            sawOtherValue = true;
            return false;
        }
        open_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }
    bool close()
    {
        if (open_.empty())
            return true; // the end of the top-level array
        // The container leaves the stack before add() runs, so that it lands in its parent. From
        // [{"a":1},{"b": only the first object is collected.
        json::Json done = std::move(open_.back());
        open_.pop_back();
        keys_.pop_back();
        return add(std::move(done));
    }

    // Containers begun but not ended, outermost first; keys_ grows and shrinks with it.
    std::vector<json::Json> open_;
    std::vector<std::string> keys_;
};

} // namespace

LeagueBuildLibraryContent LeagueBuildLibraryContent::read(std::string_view text)
{
    LeagueBuildLibraryContent content;
    // An empty file holds no builds and lost none: what a write that never got its bytes
    // onto the disk leaves, or a file the user emptied.
    if (text.empty())
        return content;
    std::vector<json::Json> records;
    // The false turns off exceptions; a failed parse gives a discarded value instead.
    json::Json document = json::Json::parse(text, nullptr, false);
    if (document.is_discarded()) {
        TopLevelElements reader;
        json::Json::sax_parse(text, &reader, nlohmann::json::input_format_t::json, true);
        // A complete array followed by stray text is brokenText with all its elements kept, and a
        // cut-off object is notAnArray.
        content.shape = reader.sawOtherValue ? Shape::notAnArray : Shape::brokenText;
        records = std::move(reader.elements);
    } else if (!document.is_array()) {
        content.shape = Shape::notAnArray;
    } else {
        records = std::move(document.get_ref<json::Json::array_t&>());
    }

    content.builds.reserve(records.size());
    for (const auto& record : records) {
        try {
            content.builds.push_back(LeagueChampionBuild::fromJson(record));
        } catch (const json::DecodingError&) {
            ++content.skippedRecords;
        } catch (const nlohmann::json::exception&) {
            ++content.skippedRecords;
        }
    }
    // Broken text keeps its shape even if some of its records were skipped too; skippedRecords
    // still counts them.
    if (content.shape == Shape::whole && content.skippedRecords > 0)
        content.shape = Shape::recordsSkipped;
    return content;
}

} // namespace lumarok
