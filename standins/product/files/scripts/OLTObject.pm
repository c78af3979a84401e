# Shared by the Tarnwick user options of the UML tool: a model object with
# the conversions both directions need.
package OLTObject;
use strict;

sub new {
    my ($class, $model) = @_;
    return bless { model => $model }, $class;
}

sub exportTo   { my ($self, $target) = @_; return "exported to $target"; }
sub importFrom { my ($self, $source) = @_; return "imported from $source"; }

1;
