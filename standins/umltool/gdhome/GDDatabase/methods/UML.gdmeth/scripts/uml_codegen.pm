# The UML tool's own code-generation script: a file of the tool that the
# installer must leave alone while it adds its scripts to userOpts beside it.
package uml_codegen;
sub generate { return 1; }
1;
