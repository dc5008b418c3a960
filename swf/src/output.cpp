#include "output.h"

#include "report.h"

#include <algorithm>

namespace swf::detail {

int Output::id_of(const void *key) const {
    auto it = ids_.find(key);
    return it == ids_.end() ? 0 : it->second;
}

int Output::new_id(const void *key) {
    if (next_ > 65535) {
        if (!failed) error("more than 65535 characters in one movie");
        failed = true;
        return -1;
    }
    ids_[key] = next_;
    return next_++;
}

bool Output::enter(const void *key) {
    return path_.insert(key).second;
}

void Output::leave(const void *key) {
    path_.erase(key);
    done_.insert(key);
}

void Output::finish_fonts() {
    for (auto &[font, codes] : font_codes) {
        std::sort(codes.begin(), codes.end());
        codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    }
}

void put_tag(Output &out, int code, const Bytes &body, bool long_form) {
    if (!out.failed) put_tag(out.tags, code, body, long_form);
}

} // namespace swf::detail
