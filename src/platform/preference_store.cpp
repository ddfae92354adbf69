// The interface is header-only; this unit anchors the platform library.
#include "platform/preference_store.hpp"
