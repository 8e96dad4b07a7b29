// A folder of broken tablebase files.
#include "support/junk_tables.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvix::test {

// Reads the system's kpk table whole and writes shortened copies of it, generated noise and short
// fixed contents into the directory, replacing files of the same names.
void WriteJunkTables(const std::string& directory) {
    namespace fs = std::filesystem;
    const fs::path dir = directory;
    auto write = [&](const char* name, const std::string& bytes) {
        std::ofstream(dir / name, std::ios::binary) << bytes;
    };
    std::ifstream in(fs::path(TARVIX_TABLEBASE_DIR) / "kpk.gtb.cp4", std::ios::binary);
    const std::string real(std::istreambuf_iterator<char>(in), {});
    std::string noise(5000, '\0');
    // The remainder pattern gives the same bytes in every run: byte 0 is 0 and byte 1 is 7919 %
    // 251 = 138.
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = static_cast<char>(i * 7919 % 251);
    write("kqk.gtb.cp4", noise);
    write("krk.gtb.cp4", real.substr(0, 100));
    write("kbk.gtb.cp4", "");
    write("kpk.gtb.cp4", real.substr(0, real.size() / 2));
    write("readme.txt", "unrelated\n");
}

}  // namespace tarvix::test
