/*
 * Reads the words from left to right in one pass, matching each option against the table and
 * handing its value to that option's callback. Callbacks run at once, so those before a refused
 * word have already taken effect.
 */
#include "CommandLine.h"

CommandLine::CommandLine(const std::vector<std::string>& args, const std::vector<Option>& options,
                         const Argument& argument) {
    read(args, options, argument);
}

// ok() only looks at whether the error text is empty, so `why` must never be empty.
bool CommandLine::refuse(const std::string& word, std::string why) {
    refused_ = word;
    error_ = std::move(why);
    return false;
}

bool CommandLine::read(const std::vector<std::string>& args, const std::vector<Option>& options,
                       const Argument& argument) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        // "-" names standard input to a program that takes words.
        const bool isOption = word.size() > 1 ? word[0] == '-' : word == "-" && !argument;
        if (!isOption) {
            if (!argument || !argument(word)) return refuse(word, "unexpected argument " + word);
            continue;
        }
        std::string name = word, value;
        const auto eq = word.find('=');
        // Only words starting with "--" are split, at the first equals sign: "--data-dir=a=b"
        // gives the value "a=b", while "-h=1" stays whole.
        const bool inlineValue = word.rfind("--", 0) == 0 && eq != std::string::npos;
        if (inlineValue) {
            name = word.substr(0, eq);
            value = word.substr(eq + 1);
        }
        const Option* option = nullptr;
        for (const Option& o : options) {
            if (name == o.name || (!o.alias.empty() && name == o.alias)) option = &o;
        }
        if (inlineValue && (!option || option->value.empty()))
            return refuse(word, "option " + name + " takes no value");
        if (!option) return refuse(word, "unknown option " + name);
        if (!option->value.empty() && !inlineValue) {
            if (i + 1 >= args.size()) return refuse(name, "option " + name + " needs " + option->value);
            // The next word is taken whatever it looks like, so "--pack --window" names a pack
            // "--window".
            value = args[++i];
        }
        if (option->take && !option->take(value))
            return refuse(name, "option " + name + " needs " + option->value);
        if (option->ends) return true;
    }
    return true;
}
