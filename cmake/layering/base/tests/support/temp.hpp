#pragma once
inline const char* scratch() {
    return "/tmp";
}
