#pragma once

#include <functional>
#include <string>
#include <vector>

// A program's command line read against its table of options: "--name value", "--name=value" and
// flags, and words that are not options for a program that takes them. Reading stops at the first
// refusal and at an option that ends it (--help, --version); the app and the driver each give their
// own table.
class CommandLine {
  public:
    struct Option {
        std::string name;   // "--app-dir"
        std::string alias;  // "-h", or empty
        // What its value is ("a folder"); empty for a flag.
        std::string value;
        // Takes the value (empty for a flag); false refuses it.
        std::function<bool(const std::string& value)> take;
        bool ends = false;  // nothing after it is read
    };
    using Argument = std::function<bool(const std::string& word)>;

    // Without `argument`, a word that is not an option is refused.
    CommandLine(const std::vector<std::string>& args, const std::vector<Option>& options,
                const Argument& argument = {});

    bool ok() const { return error_.empty(); }
    // Why the line was refused ("option --app-dir needs a folder"), and the word refused.
    const std::string& error() const { return error_; }
    const std::string& refused() const { return refused_; }

  private:
    bool read(const std::vector<std::string>& args, const std::vector<Option>& options,
              const Argument& argument);
    bool refuse(const std::string& word, std::string why);
    std::string error_, refused_;
};
