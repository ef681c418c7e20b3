// The peer: the same pile with Bullet's soft bodies, configured so that its balls stack at all (pressure, pose
// matching and cluster collisions between soft bodies), exactly one 1/60 s step per frame.
#include <chrono>
#include <cstdio>
#include <memory>

#include <BulletSoftBody/btSoftBodyHelpers.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>
#include <btBulletDynamicsCommon.h>

#include "bench/softbody/pile_scene.h"

namespace sm::softbody::bench {

PileResult RunBulletPile(int count, int steps) {
  btSoftBodyRigidBodyCollisionConfiguration config;
  btCollisionDispatcher dispatcher(&config);
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Keeps pointers to the four objects above, which are declared first so that they outlive it.
  btSoftRigidDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
  world.setGravity(btVector3(0, -9.81f, 0));
  // Soft bodies read gravity and the collision objects from this struct, not from setGravity, so
  // both gravities must be set and agree. It is filled before the balls are created with it.
  btSoftBodyWorldInfo& info = world.getWorldInfo();
  info.m_gravity = btVector3(0, -9.81f, 0);
  info.m_broadphase = &broadphase;
  info.m_dispatcher = &dispatcher;
  info.m_sparsesdf.Initialize();

  // These vectors own what the world refers to by raw pointer. Being declared after the world,
  // they are destroyed before it, which is why the bodies are removed at the end.
  std::vector<std::unique_ptr<btBoxShape>> shapes;
  std::vector<std::unique_ptr<btDefaultMotionState>> states;
  std::vector<std::unique_ptr<btRigidBody>> statics;
  for (const SceneBox& b : SceneBoxes()) {
    shapes.push_back(std::make_unique<btBoxShape>(btVector3(b.halfExtents.x, b.halfExtents.y, b.halfExtents.z)));
    btTransform t;
    t.setIdentity();
    t.setOrigin(btVector3(b.centre.x, b.centre.y, b.centre.z));
    states.push_back(std::make_unique<btDefaultMotionState>(t));
    // Mass 0 makes the body static in Bullet.
    btRigidBody::btRigidBodyConstructionInfo ci(0, states.back().get(), shapes.back().get());
    statics.push_back(std::make_unique<btRigidBody>(ci));
    world.addRigidBody(statics.back().get());
  }

  std::vector<btSoftBody*> balls;
  std::vector<double> restVolume;
  // The fixed seed 7 gives runs with the same count the same pile.
  for (const glm::vec3& p : DropPositions(count, 7)) {
    btSoftBody* sb = btSoftBodyHelpers::CreateEllipsoid(info, btVector3(p.x, p.y, p.z),
                                                        btVector3(BALL_RADIUS, BALL_RADIUS, BALL_RADIUS), 125);
    sb->m_materials[0]->m_kLST = 1;
    sb->m_cfg.piterations = 4;
    sb->m_cfg.kPR = 20;
    sb->m_cfg.kDP = 0.01f;
    sb->m_cfg.kDF = 0.5f;
    sb->getCollisionShape()->setMargin(0.04f);
    // Soft against rigid goes through the signed distance field, soft against soft through
    // clusters. The latter needs the clusters generated below.
    sb->m_cfg.collisions = btSoftBody::fCollision::SDF_RS | btSoftBody::fCollision::CL_SS;
    sb->generateClusters(16);
    sb->setTotalMass(1);
    world.addSoftBody(sb);
    balls.push_back(sb);
    // Taken before the first step, while the ball is undeformed. It shares its index with balls.
    restVolume.push_back(sb->getVolume());
  }

  PileResult r;
  StepTimer timer;
  for (int s = 1; s <= steps; ++s) {
    const auto t0 = std::chrono::steady_clock::now();
    // With 0 substeps Bullet advances by exactly the given time in one step, without
    // interpolating.
    world.stepSimulation(STEP, 0);
    const auto t1 = std::chrono::steady_clock::now();
    // Steps count from 1, to match the timer's windows: in a run of 600, steps 121 to 600 are
    // awake time (480 steps) and 421 to 600 also settled time (180).
    timer.Add(s, std::chrono::duration<double, std::milli>(t1 - t0).count());
  }
  r.measuredTo = steps;
  timer.Into(r);
  // Every ball counts as awake, since none of them sleeps.
  r.awakeAtEnd = count;
  double minRatio = 1e9, speed = 0;
  for (size_t k = 0; k < balls.size(); ++k) {
    minRatio = std::min(minRatio, double(balls[k]->getVolume()) / restVolume[k]);
    btVector3 v(0, 0, 0);
    // Node velocities are summed as vectors, so those of a ball spinning or wobbling in place
    // cancel out and the travel of its centre remains.
    for (int i = 0; i < balls[k]->m_nodes.size(); ++i) v += balls[k]->m_nodes[i].m_v;
    speed += double((v / btScalar(balls[k]->m_nodes.size())).length());
  }
  r.minVolumeRatio = minRatio;
  r.meanCentreSpeed = speed / double(balls.size());

  // Each ball leaves the world before it is deleted, so the world never holds a dangling pointer.
  for (btSoftBody* sb : balls) {
    world.removeSoftBody(sb);
    delete sb;
  }
  for (auto& b : statics) world.removeRigidBody(b.get());
  return r;
}

}  // namespace sm::softbody::bench
