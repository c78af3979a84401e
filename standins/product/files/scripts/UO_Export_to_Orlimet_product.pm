# User option of the UML tool: export the current model to Tarnwick.
package UO_Export_to_Orlimet_product;
use strict;
use OLTObject;

sub menuName { return "Export to Tarnwick..."; }

sub run {
    my ($model) = @_;
    my $object = OLTObject->new($model);
    return $object->exportTo("TKW");
}

1;
