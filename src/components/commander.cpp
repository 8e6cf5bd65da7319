/*
 * Turns a command text into a call on the handler registered for its first word. Split cuts the
 * text into parts, Find looks the first one up in the table, and the others become unnamed items
 * of a parameter collection. The handler writes its value and success flag straight into the
 * outcome that is returned. Handlers must be registered before their commands are executed.
 */
#include "components/commander.h"

namespace tarvik {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::vector<std::string> Commander::Split(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsBlank(text[i]))
            ++i;
        if (i >= text.size())
            break;
        std::string part;
        // A quote has this meaning only at the start of a part: a"b stays one part with its quote,
        // while "a b"c gives the two parts a b and c.
        if (text[i] == '"') {
            // Quoted: up to the closing quote (or the end of an unterminated text).
            const std::size_t close = text.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            part.assign(text.substr(i + 1, end - i - 1));
            // Going on after the closing quote is what lets "" yield an empty part instead of
            // being lost.
            i = close == std::string_view::npos ? text.size() : close + 1;
        } else {
            const std::size_t start = i;
            while (i < text.size() && !IsBlank(text[i]))
                ++i;
            part.assign(text.substr(start, i - start));
        }
        parts.push_back(std::move(part));
    }
    return parts;
}

void Commander::Register(std::string_view command, std::string_view handler_name, int number,
                         ICommandHandler& handler) {
    // Replacing the entry in place keeps one entry per name, so Find, which returns the first
    // match, sees the latest registration.
    for (Entry& e : entries_) {
        if (NamesMatch(e.command, command)) {
            e = Entry{std::string(command), std::string(handler_name), number, &handler};
            return;
        }
    }
    entries_.push_back(Entry{std::string(command), std::string(handler_name), number, &handler});
}

const Commander::Entry* Commander::Find(std::string_view command) const {
    for (const Entry& e : entries_) {
        if (NamesMatch(e.command, command))
            return &e;
    }
    return nullptr;
}

int Commander::NumberOf(std::string_view command) const {
    const Entry* e = Find(command);
    return e ? e->number : -1;
}

CommandOutcome Commander::ExecuteWithResult(std::string_view text,
                                            const ObjectCollection* context) {
    std::vector<std::string> parts = Split(text);
    if (parts.empty())
        throw ComponentError(ComponentStatus::NotFound, "Empty command text");
    const Entry* e = Find(parts.front());
    if (e == nullptr) {
        throw ComponentError(ComponentStatus::NotFound, "Unknown command: " + parts.front());
    }
    Collection params;
    for (std::size_t i = 1; i < parts.size(); ++i) {
        // Appending at Count() keeps the order, so the first parameter is item 0. Moving the parts
        // is fine as the name in parts.front() is not among them.
        params.InsertItem(params.Count(), "", Variant(std::move(parts[i])));
    }
    // Copied out: the handler may register commands and move the table.
    const std::string name = e->command;
    const int number = e->number;
    ICommandHandler* handler = e->handler;
    CommandOutcome out;
    // A handler that sets no value thus returns the 16-bit integer 0.
    out.value = Variant(std::int16_t{0});
    handler->CommandHandler(number, name, params, context, out.value, out.result);
    return out;
}

Variant Commander::Execute(std::string_view text, const ObjectCollection* context) {
    return ExecuteWithResult(text, context).value;
}

}  // namespace tarvik
