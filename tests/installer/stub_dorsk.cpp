// A support library for the start-up tests, its answers scripted through environment variables:
// STUB_DORSK_INDEX ("0" refuses every program index) and STUB_DORSK_TEXT ("<id>=<text>": the one text
// it has). Everything else answers like a plain library.
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Copy(char* buffer, std::size_t size, const std::string& text) {
    const std::size_t length = text.size() < size ? text.size() : size - 1;
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

extern "C" {

unsigned char setprogindex(int /*index*/) {
    const char* answer = std::getenv("STUB_DORSK_INDEX");
    return answer != nullptr && std::strcmp(answer, "0") == 0 ? 0 : 1;
}

void getprogramnameW(char* buffer) {
    Copy(buffer, 256, "stub product");
}

void setlanguage(int /*language*/) {}

unsigned char getdllstringW(int id, char* buffer) {
    const char* script = std::getenv("STUB_DORSK_TEXT");
    if (script == nullptr) {
        return 0;
    }
    const std::string text(script);
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos || std::to_string(id) != text.substr(0, equals)) {
        return 0;
    }
    Copy(buffer, 256, text.substr(equals + 1));
    return 1;
}

unsigned char vandre_getbackupW(const char* /*productKey*/) {
    return 0;
}

void vandre_getbackupdirnameW(char* buffer) {
    Copy(buffer, 260, "");
}

void vandre_getbackinipathW(char* buffer) {
    Copy(buffer, 260, "");
}

void setvandredateW(const char* /*productKey*/) {}

} // extern "C"
