// Run-wide state of the code generator.
