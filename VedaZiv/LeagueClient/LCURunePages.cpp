// Rune pages in the League client: the application keeps one page of its own, found by
// its name prefix, rewritten in place when possible and created otherwise.

#include <string>

#include "VedaZiv/LeagueClient/LCUClient.h"
#include "VedaZiv/Support/Log.h"

namespace vedaziv {

namespace {

std::shared_ptr<spdlog::logger> runePagesLog() { return log::logger("quillmore.VedaZiv", "LCURunePages"); }

constexpr const char* kPagesPath = "lol-perks/v1/pages";
constexpr const char* kCurrentPagePath = "lol-perks/v1/currentpage";

std::string pagePath(std::int64_t id)
{
    return fmt::format("{}/{}", kPagesPath, id);
}

// Whether a failed creation may mean that the account's page list is full. A client that
// cannot be reached, rejects the credentials or fails on its side says nothing about the
// pages, and no page may be deleted for it.
bool mayMeanFullPageList(const RiotError& error)
{
    if (error.kind() == RiotError::Kind::connectionFailed)
        return false;
    if (error.kind() == RiotError::Kind::requestFailed) {
        const auto status = error.statusCode();
        return status != 401 && status != 403 && status < 500;
    }
    return true;
}

} // namespace

std::vector<RunePage> LCUClient::fetchRunePages() const
{
    return get<std::vector<RunePage>>(kPagesPath);
}

void LCUClient::createRunePage(const RunePage& page) const
{
    post(kPagesPath, page);
}

void LCUClient::deleteRunePage(std::int64_t pageId) const
{
    sendWithoutResult(makeRequest(pagePath(pageId), "DELETE"));
}

// Failures of the optional steps are RiotErrors and are swallowed; a cancellation is
// not, and ends the operation.
void LCUClient::applyRunePage(const RunePage& page) const
{
    std::vector<RunePage> pages;
    try {
        pages = fetchRunePages();
    } catch (const RiotError&) {
    }

    std::vector<const RunePage*> own;
    for (const auto& existing : pages)
        if (existing.id && existing.name.starts_with(runePageNamePrefix))
            own.push_back(&existing);
    const RunePage* target = nullptr;
    for (const auto* candidate : own)
        if (candidate->isEditable.value_or(true)) {
            target = candidate;
            break;
        }

    for (const auto* old : own) {
        if (old == target || !old->isDeletable.value_or(true))
            continue;
        try {
            deleteRunePage(*old->id);
            runePagesLog()->info("Alte Lumarok-Runenseite entfernt: {}", old->name);
        } catch (const RiotError&) {
        }
    }

    if (target) {
        try {
            put(pagePath(*target->id), page);
            try {
                put(kCurrentPagePath, *target->id);
            } catch (const RiotError&) {
            }
            runePagesLog()->info("Lumarok-Runenseite umgeschrieben: {}", page.name);
            return;
        } catch (const RiotError& error) {
            runePagesLog()->debug("PUT auf bestehende Seite fehlgeschlagen, lege neu an: {}", error.errorDescription());
        }
        try {
            deleteRunePage(*target->id);
        } catch (const RiotError&) {
        }
    }

    try {
        createRunePage(page);
    } catch (const RiotError& error) {
        if (!mayMeanFullPageList(error))
            throw;
        freeRunePageSlot(page.name);
        createRunePage(page);
    }
    activateRunePage(page.name);
    runePagesLog()->info("Lumarok-Runenseite angelegt: {}", page.name);
}

void LCUClient::freeRunePageSlot(std::string_view keep) const
{
    const auto pages = fetchRunePages();
    const RunePage* victim = nullptr;
    for (const auto& page : pages)
        if (page.isDeletable.value_or(true) && page.name != keep && page.id) {
            victim = &page;
            break;
        }
    if (!victim)
        throw RiotError::requestFailed(409);
    runePagesLog()->info("Runenseiten-Limit erreicht \u2013 entferne {}", victim->name);
    deleteRunePage(*victim->id);
}

void LCUClient::activateRunePage(std::string_view name) const
{
    std::vector<RunePage> pages;
    try {
        pages = fetchRunePages();
    } catch (const RiotError&) {
        return;
    }
    const RunePage* last = nullptr;
    for (const auto& page : pages)
        if (page.name == name)
            last = &page;
    if (!last || !last->id)
        return;
    try {
        put(kCurrentPagePath, *last->id);
    } catch (const RiotError& error) {
        runePagesLog()->debug("Aktuelle Runenseite setzen optional fehlgeschlagen: {}", error.errorDescription());
    }
}

} // namespace vedaziv
