// Placeholder until the installer is built.
int main() { return 0; }
