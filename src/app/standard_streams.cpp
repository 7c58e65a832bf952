// A stream buffer over a C stdio stream, and the output and error streams
// made over stdout and stderr on first use.
#include "app/standard_streams.h"

#include <cstdio>
#include <streambuf>

namespace knifeedge {

namespace {

// Every character goes to the C stream at once, buffered as that stream is
// (stderr not at all).
class StdioBuffer final : public std::streambuf {
public:
    explicit StdioBuffer(std::FILE* file) : file_(file) {}

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        return std::fputc(c, file_) == EOF ? traits_type::eof() : c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        return static_cast<std::streamsize>(std::fwrite(s, 1, static_cast<std::size_t>(n), file_));
    }
    int sync() override { return std::fflush(file_) == 0 ? 0 : -1; }

private:
    std::FILE* file_;
};

}  // namespace

std::ostream& standard_error() {
    static StdioBuffer buffer(stderr);
    static std::ostream stream(&buffer);
    return stream;
}

std::ostream& standard_output() {
    static StdioBuffer buffer(stdout);
    static std::ostream stream(&buffer);
    return stream;
}

}  // namespace knifeedge
