#include <QApplication>

// Each suite runs on one QApplication; the first failure does not stop the later suites.
int runValueDialogsTest(int argc, char** argv);
int runListDialogsTest(int argc, char** argv);
int runQtPromptsTest(int argc, char** argv);

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    failures += runValueDialogsTest(argc, argv);
    failures += runListDialogsTest(argc, argv);
    failures += runQtPromptsTest(argc, argv);
    return failures == 0 ? 0 : 1;
}
