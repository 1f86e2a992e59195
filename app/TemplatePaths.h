#pragma once
// The object templates a template refers to: nested instances ("template" keys) and template
// fields of its components (a crowd's fighter, a centre marker, a label...), found through the
// type registry's own field decoders, so no list of such fields is kept here.
#include <string>
#include <vector>

namespace app {

struct TemplateReference {
    std::string from; // the template that names it
    std::string path; // the template path named
};

// Every template reachable from `root` (itself included is not listed), depth first; each
// named once. References whose template does not exist are listed too and not followed.
std::vector<TemplateReference> referencedTemplates(const std::string& root);

} // namespace app
