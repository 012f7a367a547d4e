#include <cstring>
#include <iostream>

namespace {

constexpr const char* kUso =
    "Uso: varnelo-cli COMANDO [opzioni]\n"
    "Comandi:\n"
    "  help    mostra questo testo\n";

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0)) {
        std::cout << kUso;
        return 0;
    }
    std::cerr << kUso;
    return 2;
}
