#include <cstdio>

#include "application.h"

int main(int argc, char **argv)
{
    if (asksForVersion(argc, argv)) {
        const QByteArray line = versionLine();
        std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
        return 0;
    }
    Application app(argc, argv);
    return runProgram(app);
}
