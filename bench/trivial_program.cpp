// The floor of a simulated host's run: a program linked with the simulated host's libraries
// that does nothing, so that starting it costs only loading and linking those libraries.
int main() { return 0; }
