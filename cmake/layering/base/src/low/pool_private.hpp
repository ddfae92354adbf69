#pragma once
// Only low's own sources may include this.
inline int pooled() {
    return 1;
}
