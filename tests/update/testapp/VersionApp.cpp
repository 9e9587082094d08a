// A small program the update tests install and replace: it prints the version it was built as.
#include <cstdio>

int main()
{
    std::puts(QV_TEST_APP_VERSION);
    return 0;
}
