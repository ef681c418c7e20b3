#pragma once
// The browser's options: the page's URL query turned into the command line the game parses, so that
// "?autoplay=1&levels=2&seed=7" means what "--autoplay --levels 2 --seed 7" means, checked by the same parser.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace softmerge {

/// The command-line arguments (without the program name) for a URL query ("?a=1&b=x", the '?' optional).
/// Names are the options' without the dashes; switches take 1/true/yes (or nothing) to be on and 0/false/no to be
/// off. Only the options that make sense in a page are taken (autoplay, levels, seed, showcase, frames, seconds,
/// fps-report): files and folders are the page's, not the visitor's. nullopt with `error` naming the first
/// offending part.
[[nodiscard]] std::optional<std::vector<std::string>> UrlQueryArgs(std::string_view query, std::string& error);

}  // namespace softmerge
