// Builds application-file text from the built-in template library, so fixtures name
// only the values they care about: every other input and parameter line is left
// empty (the template default).
#pragma once

#include <map>
#include <string>
#include <vector>

struct cdr_group {
    std::string name;                                      // the group field, e.g. "RPT"
    std::vector<std::map<std::string, std::string>> instances;  // member name (without suffix) -> value
    // Groups nested in the members of each instance (by instance, then by group).
    std::vector<std::vector<cdr_group>> nested = {};
};

class cdr_app {
public:
    explicit cdr_app(std::string header = "%% KEP 3.9 %% 06/03/15 16:34:08\nEND_HDR_INFO\n");
    // Adds a block record; values by field name; a name missing from the template fails.
    cdr_app& block(const std::string& type, const std::string& name, int id,
                   const std::map<std::string, std::string>& values = {}, const std::vector<cdr_group>& groups = {});
    // The system block every application needs, with optional settings.
    cdr_app& sys_info(const std::map<std::string, std::string>& values = {});
    cdr_app& raw(const std::string& lines);
    std::string text() const;

private:
    std::string text_;
};
