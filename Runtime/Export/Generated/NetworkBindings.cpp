// Internal calls of the networking classes: Network, NetworkView, NetworkPlayer, NetworkViewID,
// MasterServer, BitStream and Ping. The player has no network layer: the managers answer as a player that
// never connected, and only the settings kept in plain fields round-trip.

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Mono/InternalCalls.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoUtility.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkRecords.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Serialize/SerializationTypes.h"

#include <cstring>
#include <string>
#include <vector>

// Serves the managed networking API through the table at the end, which pairs managed method names
// with the functions above it; names whose answer is the same share one function. Network and
// MasterServer settings go through Manager() and MasterServer(), which yield an object even before
// the real managers are loaded. NetworkView calls unwrap the managed object first, often for the
// check alone. BitStream and Ping objects carry a native pointer in their first field. A Ping's
// record is created by its constructor and given up by DestroyPing.
struct NetworkViewIDRecord
{
    // Crosses to managed code both by pointer and by value, so the size and order of these words,
    // 12 bytes in all, must match the managed struct. Value-initialising the record sets the three
    // words to 0, which is the ID that get_unassigned, Internal_AllocateViewID and
    // Internal_GetViewID hand out.
    SInt32 words[3];
};

namespace
{
// Objects made in any mode but 0 take no instance ID and stay out of the object map.
constexpr int kUnregisteredMode = 1;

// Looks up the loaded manager on every call and turns to the fallback only while there is none, so
// callers get a reference and need no null test. The fallback is created on first need and kept. A
// setting stored on it stays on it: once GetNetworkManager returns an object, reads and writes go
// there instead.
NetworkManager& Manager()
{
    static NetworkManager* fallback = nullptr;
    if (NetworkManager* manager = GetNetworkManager())
        return *manager;
    // Before the managers are loaded the answers are those of a fresh manager.
    if (fallback == nullptr)
        fallback = new NetworkManager(kUnregisteredMode);
    return *fallback;
}

// Follows the same scheme as Manager() with a fallback of its own, so the two managers may become
// available at different times.
MasterServerInterface& MasterServer()
{
    static MasterServerInterface* fallback = nullptr;
    if (MasterServerInterface* master = GetMasterServerInterface())
        return *master;
    if (fallback == nullptr)
        fallback = new MasterServerInterface(kUnregisteredMode);
    return *fallback;
}

MonoString* EmptyString()
{
    return CreateMonoString("");
}

// mono_array_new takes the class of the elements, not of the array, and cannot work without one,
// so a missing class gives a null array. With a class the result is a real array of length 0,
// which a script can loop over without a test.
MonoArray* EmptyArray(MonoClass* element)
{
    if (element == nullptr)
        return nullptr;
    return mono_array_new(mono_domain_get(), element, 0);
}

const CommonScriptingClasses& Common()
{
    return GetMonoManager().GetCommonClasses();
}

// --- Network

int Network_InitializeServer(int connections, int listenPort)
{
    return Manager().InitializeServer(connections, listenPort);
}

// Only the address and the port reach Connect. The unnamed int has to stay in the list because
// managed code passes it; without it the password would be read from the wrong argument.
int Network_ConnectToSingleIP(MonoString* address, int remotePort, int, MonoString* password)
{
    const std::string host = MonoStringToStdString(address);
    // Converted and then discarded, as the Connect call takes no password.
    const std::string secret = MonoStringToStdString(password);
    (void)secret;
    return Manager().Connect(host, remotePort);
}

// Connects to the first address alone: an array of three hosts makes one Connect call with the
// host at index 0, and the other two are converted but not used. A null or empty array still makes
// the call, with an empty host name, so the result comes from Connect in that case too.
int Network_ConnectToIPs(MonoArray* addresses, int remotePort, int, MonoString* password)
{
    std::vector<std::string> hosts;
    // A null array counts as length 0, which skips the loop and keeps mono_array_get away from a
    // null pointer.
    const int count = addresses != nullptr ? GetMonoArrayLength(addresses) : 0;
    for (int i = 0; i < count; ++i)
        hosts.push_back(MonoStringToStdString(mono_array_get(addresses, MonoString*, i)));
    const std::vector<std::string> copy = hosts;
    const std::string secret = MonoStringToStdString(password);
    (void)secret;
    // front() on an empty vector is undefined behaviour, so the empty case is decided before it.
    return Manager().Connect(copy.empty() ? std::string() : copy.front(), remotePort);
}

// The bodies here are empty, but their parameter lists still count: managed code passes the
// arguments its own declaration gives, so a changed list no longer fits the call. This one also
// serves UnregisterHost and ClearHostList of MasterServer.
void Network_NoEffect0() {}
// Registered for Disconnect, SetLevelPrefix, set_maxConnections and set_connectionTesterPort.
// Values given to the last two are dropped, so the matching getters go on reporting what the
// manager holds.
void Network_NoEffectInt(int) {}
void Network_NoEffectPlayerBool(const SInt32*, ScriptingBool) {}
void Network_NoEffectViewID(const NetworkViewIDRecord*) {}
void Network_NoEffectPlayer(const SInt32*) {}
void Network_RemoveRPCs(const SInt32*, const NetworkViewIDRecord*, UInt32) {}
void Network_SetReceivingEnabled(const SInt32*, int, ScriptingBool) {}
void Network_SetSendingGlobal(int, ScriptingBool) {}
void Network_SetSendingSpecific(const SInt32*, int, ScriptingBool) {}

// Answers four table entries: Internal_GetPlayer, and the external port, local port and player
// index of NetworkPlayer. A different answer for one of them needs a function of its own, or the
// other three change with it.
int Network_Zero()
{
    return 0;
}
int Network_get_peerType()
{
    return Manager().GetPeerType();
}
int Network_get_maxConnections()
{
    return Manager().GetMaxConnections();
}
// A player arrives as a pointer to its 32-bit index. A null pointer is taken as index 0, so the
// manager is asked in either case; GetAveragePing does the same.
int Network_GetLastPing(const SInt32* player)
{
    return Manager().GetLastPing(player != nullptr ? *player : 0);
}
int Network_GetAveragePing(const SInt32* player)
{
    return Manager().GetAveragePing(player != nullptr ? *player : 0);
}
ScriptingBool Network_get_isClient()
{
    return Manager().IsClient();
}
ScriptingBool Network_get_isServer()
{
    return Manager().IsServer();
}
ScriptingBool Network_get_useNat()
{
    return Manager().GetUseNat();
}
ScriptingBool Network_HavePublicAddress()
{
    return Manager().HavePublicAddress();
}
// The time goes out through the pointer as a double, and a null pointer makes the call do nothing.
void Network_GetTime(double* time)
{
    if (time != nullptr)
        *time = Manager().GetTime();
}
// Each call writes the same three zeros that get_unassigned returns, so no ID is used up and two
// allocated IDs are equal word for word.
void Network_AllocateViewID(NetworkViewIDRecord* id)
{
    if (id != nullptr)
        *id = NetworkViewIDRecord{};
}
int Network_TestConnection(ScriptingBool forceTest)
{
    return Manager().TestConnection(forceTest != 0);
}
int Network_TestConnectionNAT()
{
    return Manager().TestConnectionNAT();
}
// Does not ask the manager: the array has length 0, or is null if the player class is not
// available.
MonoArray* Network_get_connections()
{
    return EmptyArray(Common().networkPlayer);
}
MonoObject* Network_Instantiate(MonoObject* prefab, const Vector3f*, const Quaternionf*, int)
{
    // Unwrapped for the check alone, since the result is not used. A prefab that passes still
    // gives null, as nothing is created.
    WrapperToNativeOrThrow<Object>(prefab);
    return nullptr;
}
float Network_get_sendRate()
{
    return Manager().GetSendRate();
}
void Network_set_sendRate(float rate)
{
    Manager().SetSendRate(rate);
}
ScriptingBool Network_get_isMessageQueueRunning()
{
    return Manager().GetMessageQueueRunning();
}
void Network_set_isMessageQueueRunning(ScriptingBool running)
{
    Manager().SetMessageQueueRunning(running != 0);
}
int Network_get_minimumAllocatableViewIDs()
{
    return Manager().GetMinimumAllocatableViewIDs();
}
void Network_set_minimumAllocatableViewIDs(int count)
{
    Manager().SetMinimumAllocatableViewIDs(count);
}
// Serves set_useNat, whose value is dropped; get_useNat goes on reading the manager.
void Network_set_bool(ScriptingBool) {}
// Shared by the setters of the incoming password and of the NAT facilitator, connection tester and
// proxy IPs. The text is converted and thrown away, and the getters of the same four settings
// return the empty string, so what a script writes to them does not come back.
void Network_set_string(MonoString* text)
{
    MonoStringToStdString(text);
}
// Besides those four getters this also answers Internal_GetExternalIP of NetworkPlayer.
MonoString* Network_get_emptyString()
{
    return EmptyString();
}
int Network_get_natFacilitatorPort()
{
    // The address is reached through a static function of NetworkManager, so this port does not
    // depend on Manager() or on whether a manager is loaded.
    return NetworkManager::GetNatFacilitatorAddress().port;
}
void Network_set_natFacilitatorPort(int port)
{
    // GetNatFacilitatorAddress has to return a reference to the stored address for this assignment
    // to last. The cast keeps the low 16 bits: 70000 is stored as 4464 (70000 - 65536) and -1 as
    // 65535.
    NetworkManager::GetNatFacilitatorAddress().port = UInt16(port);
}
int Network_get_connectionTesterPort()
{
    return Manager().GetConnectionTesterAddress().port;
}
int Network_get_proxyPort()
{
    return Manager().GetProxyAddress().port;
}
void Network_set_proxyPort(int port)
{
    // Narrows as the facilitator port does, so 65536 turns into 0 and only 0 to 65535 pass
    // unchanged.
    Manager().SetProxyPort(UInt16(port));
}
ScriptingBool Network_get_useProxy()
{
    return Manager().GetUseProxy();
}
void Network_set_useProxy(ScriptingBool use)
{
    Manager().SetUseProxy(use != 0);
}
MonoString* Network_get_proxyPassword()
{
    return CreateMonoStringFromStdString(Manager().GetProxyPassword());
}
// This password does go to the manager, unlike the incoming one, whose setter drops it.
void Network_set_proxyPassword(MonoString* password)
{
    Manager().SetProxyPassword(MonoStringToStdString(password));
}

// --- NetworkPlayer and NetworkViewID

MonoString* NetworkPlayer_GetIPAddress(int)
{
    return EmptyString();
}
// Gives the IPv4 unspecified address, which still parses as an address where the empty string of
// GetIPAddress would not.
MonoString* NetworkPlayer_GetLocalIP()
{
    return CreateMonoString("0.0.0.0");
}
int NetworkPlayer_GetPort(int)
{
    return 0;
}
// Returned by value, not through a pointer, so both sides must agree on how a struct of this size
// is returned as well as on its layout.
NetworkViewIDRecord NetworkViewID_get_unassigned()
{
    return NetworkViewIDRecord{};
}
ScriptingBool NetworkViewID_IsMine(const NetworkViewIDRecord*)
{
    return false;
}
ScriptingBool NetworkViewID_Compare(const NetworkViewIDRecord*, const NetworkViewIDRecord*)
{
    return false;
}
MonoString* NetworkViewID_GetString(const NetworkViewIDRecord*)
{
    return EmptyString();
}
// No player owns anything: the answer is the local player's index.
void NetworkViewID_GetOwner(const NetworkViewIDRecord*, SInt32* player)
{
    if (player != nullptr)
        *player = 0;
}

// --- NetworkView

NetworkView* View(MonoObject* self)
{
    // Used by each NetworkView function that receives an object. Callers that go on to use the
    // view still test the result, and answer 0, false or nothing when it is null.
    return WrapperToNativeOrThrow<NetworkView>(self);
}
// Sends nothing: the object is checked, the method name is converted and discarded, and the int
// and the argument array are not read.
void NetworkView_RPC(MonoObject* self, MonoString* name, int, MonoArray*)
{
    if (View(self) != nullptr)
        MonoStringToStdString(name);
}
void NetworkView_RPC_Target(MonoObject* self, MonoString* name, const SInt32*, MonoArray*)
{
    if (View(self) != nullptr)
        MonoStringToStdString(name);
}
MonoObject* NetworkView_get_observed(MonoObject* self)
{
    // Kept for its effect on a bad object, which would otherwise quietly get the same null as a
    // good one.
    View(self);
    return nullptr;
}
void NetworkView_set_observed(MonoObject* self, MonoObject* component)
{
    // The component goes through the OrNull lookup, not the throwing one used for self, so passing
    // null to clear the reference is no error. Nothing is stored either way.
    if (View(self) != nullptr)
        WrapperToNativeOrNull(component);
}
int NetworkView_get_stateSynchronization(MonoObject* self)
{
    NetworkView* view = View(self);
    return view != nullptr ? view->GetStateSynchronization() : 0;
}
int NetworkView_get_group(MonoObject* self)
{
    NetworkView* view = View(self);
    return view != nullptr ? view->GetGroup() : 0;
}
void NetworkView_set_int(MonoObject* self, int value)
{
    if (NetworkView* view = View(self))
        view->SetGroup(value);
}
void NetworkView_GetViewID(MonoObject* self, NetworkViewIDRecord* id)
{
    // The object is unwrapped before id is looked at, so a bad object is reported even when id is
    // null. The ID written does not depend on what SetViewID was given.
    if (View(self) != nullptr && id != nullptr)
        *id = NetworkViewIDRecord{};
}
void NetworkView_SetViewID(MonoObject* self, const NetworkViewIDRecord*)
{
    View(self);
}
ScriptingBool NetworkView_SetScope(MonoObject* self, const SInt32* player, ScriptingBool relevant)
{
    NetworkView* view = View(self);
    // The view test comes first in the && chain, so SetScope runs only on a real view and a
    // missing one gives false. A null player is passed as index 0.
    return view != nullptr && view->SetScope(player != nullptr ? *player : 0, relevant != 0);
}
MonoObject* NetworkView_Find(const NetworkViewIDRecord*)
{
    return nullptr;
}

// --- MasterServer

MonoString* MasterServer_get_ipAddress()
{
    return EmptyString();
}
void MasterServer_set_ipAddress(MonoString* address)
{
    // The text is dropped after conversion, so get_ipAddress keeps returning the empty string.
    MonoStringToStdString(address);
}
int MasterServer_get_port()
{
    return MasterServer().GetAddress().port;
}
void MasterServer_set_port(int port)
{
    // Cut to 16 bits like the Network ports: 65537 is passed on as 1.
    MasterServer().SetPort(UInt16(port));
}
int MasterServer_get_updateRate()
{
    return MasterServer().GetUpdateRate();
}
void MasterServer_set_updateRate(int rate)
{
    MasterServer().SetUpdateRate(rate);
}
ScriptingBool MasterServer_get_dedicatedServer()
{
    return MasterServer().GetDedicatedServer();
}
void MasterServer_set_dedicatedServer(ScriptingBool dedicated)
{
    MasterServer().SetDedicatedServer(dedicated != 0);
}
void MasterServer_RequestHostList(MonoString* gameType)
{
    MonoStringToStdString(gameType);
}
// The three strings are converted and dropped, so nothing given here is passed to the interface
// that PollHostList asks.
void MasterServer_RegisterHost(MonoString* gameType, MonoString* gameName, MonoString* comment)
{
    MonoStringToStdString(gameType);
    MonoStringToStdString(gameName);
    MonoStringToStdString(comment);
}
MonoArray* MasterServer_PollHostList()
{
    // The interface never has a host: the array is as long as its (empty) list.
    const std::vector<std::string> hosts = MasterServer().PollHostList();
    MonoClass* element = Common().hostData;
    // Same guard as in EmptyArray: without an element class there is no array to build.
    if (element == nullptr)
        return nullptr;
    return mono_array_new(mono_domain_get(), element, hosts.size());
}

// --- BitStream

BitStreamRecord* Stream(MonoObject* self)
{
    // The native pointer sits in the first field of the managed object, just past the object
    // header. memcpy moves its bytes without reading the managed memory through a mismatched type.
    // A null self leaves the pointer null, so a null object and an object with an empty field end
    // in the same exception below.
    BitStreamRecord* stream = nullptr;
    if (self != nullptr)
        std::memcpy(&stream, reinterpret_cast<char*>(self) + GetFirstFieldOffset(), sizeof(stream));
    if (stream == nullptr)
        RaiseNullReferenceExceptionWithMessage("");
    return stream;
}
ScriptingBool BitStream_get_isReading(MonoObject* self)
{
    BitStreamRecord* stream = Stream(self);
    return stream != nullptr && stream->IsReading();
}
ScriptingBool BitStream_get_isWriting(MonoObject* self)
{
    BitStreamRecord* stream = Stream(self);
    // Not the plain negation of get_isReading: with no stream both answer false.
    return stream != nullptr && !stream->IsReading();
}
void BitStream_Serializeb(MonoObject* self, ScriptingBool* value)
{
    BitStreamRecord* stream = Stream(self);
    if (stream == nullptr || value == nullptr)
        return;
    // Reduces the managed value to 0 or 1 before it is sent, so 4 goes out as 1. Serialize works
    // on this local: a reading stream overwrites it, and the assignment after the call copies the
    // outcome back to the managed variable.
    UInt8 normalised = *value != 0 ? 1 : 0;
    stream->Serialize(normalised);
    *value = normalised;
}
// T selects the Serialize overload, and the table instantiates this for UInt16, SInt16, SInt32 and
// NetworkViewIDRecord. The managed variable itself is handed over, so T must have exactly its
// size.
template <class T>
void BitStream_SerializeValue(MonoObject* self, T* value)
{
    if (BitStreamRecord* stream = Stream(self))
        if (value != nullptr)
            stream->Serialize(*value);
}
// The variant for float, Quaternionf and Vector3f; maxDelta is handed to the stream as it came.
template <class T>
void BitStream_SerializeWithDelta(MonoObject* self, T* value, float maxDelta)
{
    if (BitStreamRecord* stream = Stream(self))
        if (value != nullptr)
            stream->Serialize(*value, maxDelta);
}
void BitStream_SerializeString(MonoObject* self, MonoString** value)
{
    BitStreamRecord* stream = Stream(self);
    if (stream == nullptr || value == nullptr)
        return;
    std::string text;
    // Managed strings are immutable, so the text travels through a std::string. When reading, the
    // old managed string is not converted, since the stream supplies the text.
    if (!stream->IsReading())
        text = MonoStringToStdString(*value);
    stream->Serialize(text);
    // Only reading replaces the managed reference. After a write the script still holds the same
    // string object it passed in.
    if (stream->IsReading())
        *value = CreateMonoStringFromStdString(text);
}

// --- Ping

PingRecord* PingOf(MonoObject* self)
{
    // Finds the record the way Stream finds its own, but raises nothing: a null self, or a field
    // cleared by DestroyPing, gives null and the getters fall back to false, 0 or an empty string.
    PingRecord* record = nullptr;
    if (self != nullptr)
        std::memcpy(&record, reinterpret_cast<char*>(self) + GetFirstFieldOffset(), sizeof(record));
    return record;
}
void Ping_ctor(MonoObject* self, MonoString* address)
{
    if (self == nullptr)
        return;
    PingRecord* record = new PingRecord();
    // Takes the reference that the managed object holds until Ping_DestroyPing queues its release.
    record->Retain();
    std::memcpy(reinterpret_cast<char*>(self) + GetFirstFieldOffset(), &record, sizeof(record));
    record->Set(MonoStringToStdString(address), 0);
}
ScriptingBool Ping_get_isDone(MonoObject* self)
{
    PingRecord* record = PingOf(self);
    return record != nullptr && record->IsDone();
}
int Ping_get_time(MonoObject* self)
{
    PingRecord* record = PingOf(self);
    return record != nullptr ? record->GetTime() : 0;
}
MonoString* Ping_get_ip(MonoObject* self)
{
    PingRecord* record = PingOf(self);
    return CreateMonoStringFromStdString(record != nullptr ? record->GetAddress() : std::string());
}
// The finalizer thread calls this: the record goes on the main thread.
void Ping_DestroyPing(MonoObject* self)
{
    PingRecord* record = PingOf(self);
    if (record == nullptr)
        return;
    // Clearing the field before the release is queued means later getters find no record, and a
    // second call returns early instead of releasing twice. sizeof(record) is the size of the
    // pointer, not of the PingRecord.
    std::memset(reinterpret_cast<char*>(self) + GetFirstFieldOffset(), 0, sizeof(record));
    QueueRefCountedRelease(record);
}

// Adjacent string literals are joined by the compiler, so NETWORK("get_isClient", f) registers
// "Network::get_isClient".
#define NETWORK(name, function) ZELVO_ICALL("Network::" name, function)
// Names must match the managed declarations to the letter, and each function must accept the
// arguments its declaration passes. Before changing a function, look for other rows that use it.
const InternalCallEntry kNetworkBindings[] = {
    NETWORK("INTERNAL_CALL_InitializeServer", Network_InitializeServer),
    NETWORK("INTERNAL_CALL_Internal_ConnectToSingleIP", Network_ConnectToSingleIP),
    NETWORK("INTERNAL_CALL_Internal_ConnectToIPs", Network_ConnectToIPs),
    NETWORK("INTERNAL_CALL_InitializeSecurity", Network_NoEffect0),
    NETWORK("INTERNAL_CALL_Disconnect", Network_NoEffectInt),
    NETWORK("INTERNAL_CALL_CloseConnection", Network_NoEffectPlayerBool),
    NETWORK("INTERNAL_CALL_Destroy", Network_NoEffectViewID),
    NETWORK("INTERNAL_CALL_DestroyPlayerObjects", Network_NoEffectPlayer),
    NETWORK("INTERNAL_CALL_Internal_RemoveRPCs", Network_RemoveRPCs),
    NETWORK("INTERNAL_CALL_SetLevelPrefix", Network_NoEffectInt),
    NETWORK("INTERNAL_CALL_SetReceivingEnabled", Network_SetReceivingEnabled),
    NETWORK("INTERNAL_CALL_Internal_SetSendingGlobal", Network_SetSendingGlobal),
    NETWORK("INTERNAL_CALL_Internal_SetSendingSpecific", Network_SetSendingSpecific),
    NETWORK("INTERNAL_CALL_Internal_GetPlayer", Network_Zero),
    NETWORK("get_peerType", Network_get_peerType),
    NETWORK("get_maxConnections", Network_get_maxConnections),
    NETWORK("INTERNAL_CALL_GetLastPing", Network_GetLastPing),
    NETWORK("INTERNAL_CALL_GetAveragePing", Network_GetAveragePing),
    NETWORK("get_isClient", Network_get_isClient),
    NETWORK("get_isServer", Network_get_isServer),
    NETWORK("get_useNat", Network_get_useNat),
    NETWORK("INTERNAL_CALL_HavePublicAddress", Network_HavePublicAddress),
    NETWORK("INTERNAL_CALL_Internal_GetTime", Network_GetTime),
    NETWORK("INTERNAL_CALL_Internal_AllocateViewID", Network_AllocateViewID),
    NETWORK("INTERNAL_CALL_TestConnection", Network_TestConnection),
    NETWORK("INTERNAL_CALL_TestConnectionNAT", Network_TestConnectionNAT),
    NETWORK("get_connections", Network_get_connections),
    NETWORK("INTERNAL_CALL_Instantiate", Network_Instantiate),
    NETWORK("get_sendRate", Network_get_sendRate),
    NETWORK("set_sendRate", Network_set_sendRate),
    NETWORK("get_isMessageQueueRunning", Network_get_isMessageQueueRunning),
    NETWORK("set_isMessageQueueRunning", Network_set_isMessageQueueRunning),
    NETWORK("get_minimumAllocatableViewIDs", Network_get_minimumAllocatableViewIDs),
    NETWORK("set_minimumAllocatableViewIDs", Network_set_minimumAllocatableViewIDs),
    NETWORK("set_useNat", Network_set_bool),
    NETWORK("set_maxConnections", Network_NoEffectInt),
    NETWORK("set_incomingPassword", Network_set_string),
    NETWORK("set_natFacilitatorIP", Network_set_string),
    NETWORK("set_connectionTesterIP", Network_set_string),
    NETWORK("set_connectionTesterPort", Network_NoEffectInt),
    NETWORK("set_proxyIP", Network_set_string),
    NETWORK("get_natFacilitatorIP", Network_get_emptyString),
    NETWORK("get_connectionTesterIP", Network_get_emptyString),
    NETWORK("get_proxyIP", Network_get_emptyString),
    NETWORK("get_incomingPassword", Network_get_emptyString),
    NETWORK("get_natFacilitatorPort", Network_get_natFacilitatorPort),
    NETWORK("set_natFacilitatorPort", Network_set_natFacilitatorPort),
    NETWORK("get_connectionTesterPort", Network_get_connectionTesterPort),
    NETWORK("get_proxyPort", Network_get_proxyPort),
    NETWORK("set_proxyPort", Network_set_proxyPort),
    NETWORK("get_useProxy", Network_get_useProxy),
    NETWORK("set_useProxy", Network_set_useProxy),
    NETWORK("get_proxyPassword", Network_get_proxyPassword),
    NETWORK("set_proxyPassword", Network_set_proxyPassword),

    ZELVO_ICALL("NetworkPlayer::INTERNAL_CALL_Internal_GetIPAddress", NetworkPlayer_GetIPAddress),
    ZELVO_ICALL("NetworkPlayer::INTERNAL_CALL_Internal_GetPort", NetworkPlayer_GetPort),
    ZELVO_ICALL("NetworkPlayer::INTERNAL_CALL_Internal_GetExternalIP", Network_get_emptyString),
    ZELVO_ICALL("NetworkPlayer::INTERNAL_CALL_Internal_GetExternalPort", Network_Zero),
    ZELVO_ICALL("NetworkPlayer::INTERNAL_CALL_Internal_GetLocalIP", NetworkPlayer_GetLocalIP),
    ZELVO_ICALL("NetworkPlayer::INTERNAL_CALL_Internal_GetLocalPort", Network_Zero),
    ZELVO_ICALL("NetworkPlayer::INTERNAL_CALL_Internal_GetPlayerIndex", Network_Zero),

    ZELVO_ICALL("NetworkViewID::get_unassigned", NetworkViewID_get_unassigned),
    ZELVO_ICALL("NetworkViewID::INTERNAL_CALL_Internal_IsMine", NetworkViewID_IsMine),
    ZELVO_ICALL("NetworkViewID::INTERNAL_CALL_Internal_GetOwner", NetworkViewID_GetOwner),
    ZELVO_ICALL("NetworkViewID::INTERNAL_CALL_Internal_GetString", NetworkViewID_GetString),
    ZELVO_ICALL("NetworkViewID::INTERNAL_CALL_Internal_Compare", NetworkViewID_Compare),

    ZELVO_ICALL("NetworkView::INTERNAL_CALL_Internal_RPC", NetworkView_RPC),
    ZELVO_ICALL("NetworkView::INTERNAL_CALL_Internal_RPC_Target", NetworkView_RPC_Target),
    ZELVO_ICALL("NetworkView::get_observed", NetworkView_get_observed),
    ZELVO_ICALL("NetworkView::set_observed", NetworkView_set_observed),
    ZELVO_ICALL("NetworkView::get_stateSynchronization", NetworkView_get_stateSynchronization),
    ZELVO_ICALL("NetworkView::set_stateSynchronization", NetworkView_set_int),
    ZELVO_ICALL("NetworkView::get_group", NetworkView_get_group),
    ZELVO_ICALL("NetworkView::set_group", NetworkView_set_int),
    ZELVO_ICALL("NetworkView::INTERNAL_CALL_Internal_GetViewID", NetworkView_GetViewID),
    ZELVO_ICALL("NetworkView::INTERNAL_CALL_Internal_SetViewID", NetworkView_SetViewID),
    ZELVO_ICALL("NetworkView::INTERNAL_CALL_SetScope", NetworkView_SetScope),
    ZELVO_ICALL("NetworkView::INTERNAL_CALL_Find", NetworkView_Find),

    ZELVO_ICALL("MasterServer::get_ipAddress", MasterServer_get_ipAddress),
    ZELVO_ICALL("MasterServer::set_ipAddress", MasterServer_set_ipAddress),
    ZELVO_ICALL("MasterServer::get_port", MasterServer_get_port),
    ZELVO_ICALL("MasterServer::set_port", MasterServer_set_port),
    ZELVO_ICALL("MasterServer::INTERNAL_CALL_RequestHostList", MasterServer_RequestHostList),
    ZELVO_ICALL("MasterServer::INTERNAL_CALL_PollHostList", MasterServer_PollHostList),
    ZELVO_ICALL("MasterServer::INTERNAL_CALL_RegisterHost", MasterServer_RegisterHost),
    ZELVO_ICALL("MasterServer::INTERNAL_CALL_UnregisterHost", Network_NoEffect0),
    ZELVO_ICALL("MasterServer::INTERNAL_CALL_ClearHostList", Network_NoEffect0),
    ZELVO_ICALL("MasterServer::get_updateRate", MasterServer_get_updateRate),
    ZELVO_ICALL("MasterServer::set_updateRate", MasterServer_set_updateRate),
    ZELVO_ICALL("MasterServer::get_dedicatedServer", MasterServer_get_dedicatedServer),
    ZELVO_ICALL("MasterServer::set_dedicatedServer", MasterServer_set_dedicatedServer),

    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializeb", BitStream_Serializeb),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializec", BitStream_SerializeValue<UInt16>),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializes", BitStream_SerializeValue<SInt16>),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializei", BitStream_SerializeValue<SInt32>),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializef", BitStream_SerializeWithDelta<float>),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializeq", BitStream_SerializeWithDelta<Quaternionf>),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializev", BitStream_SerializeWithDelta<Vector3f>),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serializen", BitStream_SerializeValue<NetworkViewIDRecord>),
    ZELVO_ICALL("BitStream::INTERNAL_CALL_Serialize", BitStream_SerializeString),
    ZELVO_ICALL("BitStream::get_isReading", BitStream_get_isReading),
    ZELVO_ICALL("BitStream::get_isWriting", BitStream_get_isWriting),

    ZELVO_ICALL("Ping::.ctor", Ping_ctor),
    ZELVO_ICALL("Ping::get_isDone", Ping_get_isDone),
    ZELVO_ICALL("Ping::get_time", Ping_get_time),
    ZELVO_ICALL("Ping::get_ip", Ping_get_ip),
    ZELVO_ICALL("Ping::INTERNAL_CALL_DestroyPing", Ping_DestroyPing),
};
#undef NETWORK
} // namespace

// Stands outside the anonymous namespace but in the same source file, where the table is still
// visible by its plain name.
ZELVO_INTERNAL_CALL_TABLE(kBindingSlotNetworking, kNetworkBindings);
