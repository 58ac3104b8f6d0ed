// The managed client of the social-gaming bridge: commands go out through the preference store, the bridge
// calls the static callbacks back by name.
public partial class OpenFeint
{
}
