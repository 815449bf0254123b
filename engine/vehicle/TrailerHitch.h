// TrailerHitch: on a truck's Rigidbody, joins a trailer (an object with its
// own Rigidbody, usually with a Trailer component and wheels) at the hitch
// point with a ball joint (Bullet's point-to-point constraint): the trailer
// turns freely about the point and follows through turns; collisions between
// truck and trailer are off while joined. Connects and disconnects at run
// time; the joint is rebuilt by itself after either body is made anew.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"

#include <memory>

class btDynamicsWorld;
class btPoint2PointConstraint;

namespace korveld {

class Rigidbody;
class Trailer;

class TrailerHitch : public Component {
public:
    Ref<GameObject> trailer;                    // the object carrying the trailer's Rigidbody
    Vector3 anchor{0.0f, 1.3f, -2.2f};          // hitch point, in this object's local space
    Vector3 connectedAnchor{0.0f, 1.3f, 0.0f};  // the trailer's kingpin, in its local space
    bool connectOnStart = true;                 // connect `trailer` at Start when one is named
    bool snapOnConnect = true;                  // move the trailer so the two points meet
    float breakForce = 0.0f;                    // N the joint takes before it breaks; 0: never

    // Connects `trailer`; false (with the reason logged) when it cannot be
    // joined now. A connection asked for while a body is missing is made
    // once both exist.
    bool Connect();
    bool ConnectTrailer(GameObject* newTrailer);
    void Disconnect();
    bool isConnected() const { return joint_ != nullptr; }

    // The trailer's heading minus the truck's, degrees in -180..180 (positive:
    // the trailer points to the right of the truck).
    float hitchAngle() const;
    Vector3 anchorWorld() const;
    Vector3 connectedAnchorWorld() const;  // the kingpin's place, where the trailer is now

    void Start() override;
    void FixedUpdate() override;
    void OnDisable() override;

    static void Describe(ComponentType<TrailerHitch>& t) {
        t.Field("trailer", &TrailerHitch::trailer)
            .Field("anchor", &TrailerHitch::anchor)
            .Field("connectedAnchor", &TrailerHitch::connectedAnchor)
            .Field("connectOnStart", &TrailerHitch::connectOnStart)
            .Field("snapOnConnect", &TrailerHitch::snapOnConnect)
            .Field("breakForce", &TrailerHitch::breakForce)
            .Operation("Connect", &TrailerHitch::Connect)
            .Operation("Disconnect", &TrailerHitch::Disconnect);
    }

    TrailerHitch();
    ~TrailerHitch() override;

private:
    Rigidbody* TruckBody() const;
    bool Build();
    void DropJoint();

    bool wanted_ = false;
    std::unique_ptr<btPoint2PointConstraint> joint_;
    btDynamicsWorld* world_ = nullptr;
    Ref<Rigidbody> truckBody_, trailerBody_;
    uint64_t truckListener_ = 0, trailerListener_ = 0;
    Ref<Trailer> trailerPart_;
};

}  // namespace korveld
