#pragma once
// The command dispatcher: every user action is a command text, the command's name followed by
// parameters separated by blanks; a parameter in double quotes may hold blanks ("" is an empty
// parameter). The commander finds the name in its table and calls the handler registered for it
// with the registered number, the name and the parameters as items 0, 1, ... of a collection.
#include <string>
#include <string_view>
#include <vector>

#include "components/collection.h"
#include "components/object_collection.h"
#include "components/variant.h"

namespace tarvik {

class ICommandHandler {
  public:
    virtual ~ICommandHandler() = default;
    // Carries out command `number`. `result` starts true; `value` is the command's result value.
    // An outside component's failure propagates as an exception.
    virtual void CommandHandler(int number, const std::string& name, const Collection& params,
                                const ObjectCollection* context, Variant& value, bool& result) = 0;
};

struct CommandOutcome {
    Variant value;
    bool result = true;
};

class Commander {
  public:
    // The handler name the commander serves ("Application"); kept for the registrations.
    void SetHandlerName(std::string name) { handler_name_ = std::move(name); }
    const std::string& HandlerName() const { return handler_name_; }

    // Registers a command; a second registration of the same name replaces the first. The
    // handler is not owned and must outlive the commander's use of it.
    void Register(std::string_view command, std::string_view handler_name, int number,
                  ICommandHandler& handler);

    // Splits the text, calls the registered handler and returns its result value. An empty text
    // or an unregistered name throws ComponentError (NotFound) with a message naming it.
    Variant Execute(std::string_view text, const ObjectCollection* context = nullptr);
    // As Execute, also returning the handler's success flag.
    CommandOutcome ExecuteWithResult(std::string_view text,
                                     const ObjectCollection* context = nullptr);

    bool IsRegistered(std::string_view command) const { return Find(command) != nullptr; }
    // The registered number of a command, or -1.
    int NumberOf(std::string_view command) const;
    int Count() const { return static_cast<int>(entries_.size()); }

    // Splits a command text into its name (first) and parameters.
    static std::vector<std::string> Split(std::string_view text);

  private:
    struct Entry {
        std::string command;
        std::string handler_name;
        int number;
        ICommandHandler* handler;
    };
    const Entry* Find(std::string_view command) const;

    std::string handler_name_;
    std::vector<Entry> entries_;
};

}  // namespace tarvik
