#include "platform/web/flushing_preference_store.hpp"

#include <stdexcept>

namespace convoy::web {

FlushingPreferenceStore::FlushingPreferenceStore(std::unique_ptr<platform::PreferenceStore> inner,
                                                 Flush flush)
    : inner_(std::move(inner)), flush_(std::move(flush)) {
    if (!inner_) throw std::invalid_argument("FlushingPreferenceStore: no store to wrap");
}

void FlushingPreferenceStore::setInt(std::string_view key, std::int32_t value) {
    // The game stores the same value again often (every scene load writes its
    // level); a mirror of an unchanged file would only cost the page a sync.
    if (inner_->hasKey(key) && inner_->getInt(key) == value) return;
    inner_->setInt(key, value);
    if (flush_) flush_();
}

void FlushingPreferenceStore::clear() {
    inner_->clear();
    if (flush_) flush_();
}

void FlushingPreferenceStore::checkpoint() {
    inner_->checkpoint();
    if (flush_) flush_();
}

}  // namespace convoy::web
