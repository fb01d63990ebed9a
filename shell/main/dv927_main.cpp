// Placeholder until the start-up is wired to the terminal.
int main() { return 0; }
