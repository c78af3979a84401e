# User option of the UML tool: import a Tarnwick project into the model.
package UO_Import_from_Orlimet_product;
use strict;
use OLTObject;

sub menuName { return "Import from Tarnwick..."; }

sub run {
    my ($model) = @_;
    my $object = OLTObject->new($model);
    return $object->importFrom("TKW");
}

1;
